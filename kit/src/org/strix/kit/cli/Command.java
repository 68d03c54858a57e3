package org.strix.kit.cli;

import java.io.PrintStream;
import java.util.List;

/**
 * One command of the kit's command line: its name, its usage line, what it does and the
 * {@link Syntax} it takes. The command line reads the arguments by that syntax; --help prints
 * the command's own usage, a mistake prints what is wrong and that usage.
 */
abstract class Command {
    /** The width of the names in front of what the commands do. */
    static final int NAME_WIDTH = 7;
    private static final String INDENT = " ".repeat(NAME_WIDTH + 1);

    final String name;
    /** What follows "strix-kit NAME" in the usage. */
    final String synopsis;
    /** What the command does, as lines. */
    final String about;
    final Syntax syntax;

    Command(String name, String synopsis, String about, Syntax syntax) {
        this.name = name;
        this.synopsis = synopsis;
        this.about = about;
        this.syntax = syntax;
    }

    /** Runs the command on what the command line read; a command line it cannot take is Wrong. */
    abstract int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong;

    /** The arguments after the command's name. */
    final int start(List<String> args, PrintStream out, PrintStream err) {
        try {
            Options options = Options.read(syntax, args);
            if (options.help)
                return Usage.print(out, usage());
            return run(options, out, err);
        } catch (Options.Wrong w) {
            return Usage.wrong(err, name + ": " + w.getMessage(), usage());
        }
    }

    /** "strix-kit NAME SYNOPSIS". */
    final String synopsisLine() {
        return "strix-kit " + name + (synopsis.isEmpty() ? "" : " " + synopsis);
    }

    /** What the command does, its name in front, the lines aligned. */
    final String aboutLines() {
        return String.format("%-" + NAME_WIDTH + "s %s\n", name, about.replace("\n", "\n" + INDENT));
    }

    /** The command's own usage: the line, what it does and its options. */
    final String usage() {
        StringBuilder text = new StringBuilder("usage: " + synopsisLine() + "\n\n" + aboutLines());
        if (!syntax.options.isEmpty()) {
            int width = 0;
            for (Option o : syntax.options)
                width = Math.max(width, o.shown().length());
            text.append("\noptions:\n");
            for (Option o : syntax.options)
                text.append(String.format("  %-" + width + "s  %s\n", o.shown(), o.help));
        }
        return text.toString();
    }
}
