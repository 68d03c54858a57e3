package org.strix.kit.cli;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * One command's arguments, read by the one rule every command shares: --help or -h asks for
 * the command's help; an option that takes a value takes the next argument, whatever it is;
 * any other argument of two or more characters that starts with '-' is an unknown option; the
 * rest are operands; after "--" (for a command that takes one) everything is the tail.
 */
final class Options {
    /** A command line the command cannot take: what is wrong, without the command's name. */
    static final class Wrong extends Exception {
        private static final long serialVersionUID = 1L;

        Wrong(String what) {
            super(what, null, false, false);
        }
    }

    private final Map<String, String> values = new HashMap<>();
    final List<String> operands = new ArrayList<>();
    /** What follows "--"; null: no "--" was given. */
    List<String> tail;
    boolean help;

    private Options() {
    }

    static Options read(Syntax syntax, List<String> args) throws Wrong {
        Options read = new Options();
        for (int i = 0; i < args.size(); i++) {
            String a = args.get(i);
            if (a.equals("--") && syntax.takesTail) {
                read.tail = new ArrayList<>(args.subList(i + 1, args.size()));
                break;
            }
            if (isHelp(a)) {
                read.help = true;
                return read;
            }
            Option option = syntax.option(a);
            if (option != null && option.value != null) {
                if (i + 1 >= args.size() || (option.filled && args.get(i + 1).isEmpty()))
                    throw new Wrong(a + " needs " + option.valueWord);
                read.values.put(a, args.get(++i));
            } else if (option != null) {
                read.values.put(a, "");
            } else if (a.length() > 1 && a.charAt(0) == '-') {
                throw new Wrong("unknown option '" + a + "'");
            } else {
                read.operands.add(a);
            }
        }
        read.checkOperands(syntax);
        return read;
    }

    static boolean isHelp(String a) {
        return a.equals("--help") || a.equals("-h");
    }

    private void checkOperands(Syntax syntax) throws Wrong {
        if (operands.size() > 1 || (operands.size() == 1 && syntax.operand == null))
            throw new Wrong(syntax.operand == null ? "takes nothing more ('" + operands.get(0) + "')"
                    : "one " + syntax.operand + " only ('" + operands.get(0) + "' and '" + operands.get(1) + "')");
        if (operands.isEmpty() && syntax.missingOperand != null)
            throw new Wrong(syntax.missingOperand);
    }

    /** The option's value; empty when it was not given. */
    String value(String option) {
        return values.getOrDefault(option, "");
    }

    /** The option's value; otherwise when it was not given. */
    String value(String option, String otherwise) {
        return values.getOrDefault(option, otherwise);
    }

    /** Whether the option was given. */
    boolean has(String option) {
        return values.containsKey(option);
    }

    /** The one operand; empty when none was given. */
    String operand() {
        return operands.isEmpty() ? "" : operands.get(0);
    }
}
