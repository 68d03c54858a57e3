package org.strix.kit.cli;

import java.io.PrintStream;
import java.util.List;

/** strix-kit help [COMMAND], and strix-kit --help: every command's usage, or one command's with its options. */
final class HelpCommand extends Command {
    private final List<Command> table;

    /** table: the commands, this one among them once it is made. */
    HelpCommand(List<Command> table) {
        super("help", "[COMMAND]", "prints this, or one command's usage and options (also COMMAND --help)",
                Syntax.optional("command"));
        this.table = table;
    }

    @Override
    int run(Options options, PrintStream out, PrintStream err) throws Options.Wrong {
        if (options.operand().isEmpty())
            return Usage.print(out, everyUsage(table));
        Command command = find(table, options.operand());
        if (command == null)
            throw new Options.Wrong("unknown command '" + options.operand() + "'");
        return Usage.print(out, command.usage());
    }

    static Command find(List<Command> table, String name) {
        for (Command c : table)
            if (c.name.equals(name))
                return c;
        return null;
    }

    /** Every command's line, then what each does. */
    static String everyUsage(List<Command> table) {
        StringBuilder text = new StringBuilder();
        for (Command c : table)
            text.append(text.length() == 0 ? "usage: " : "       ").append(c.synopsisLine()).append('\n');
        text.append('\n');
        for (Command c : table)
            text.append(c.aboutLines());
        return text.toString();
    }
}
