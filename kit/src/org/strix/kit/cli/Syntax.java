package org.strix.kit.cli;

import java.util.List;

/** What a command takes: its options, at most one operand, and a tail after "--". */
final class Syntax {
    final List<Option> options;
    /** The operand's word, as in "one INI only"; null: the command takes none. */
    final String operand;
    /** What to say when the operand is missing; null: it may be left out. */
    final String missingOperand;
    final boolean takesTail;

    private Syntax(List<Option> options, String operand, String missingOperand, boolean takesTail) {
        this.options = List.copyOf(options);
        this.operand = operand;
        this.missingOperand = missingOperand;
        this.takesTail = takesTail;
    }

    /** Nothing but --help. */
    static Syntax none() {
        return new Syntax(List.of(), null, null, false);
    }

    /** One operand that may be left out. */
    static Syntax optional(String operand, Option... options) {
        return new Syntax(List.of(options), operand, null, false);
    }

    /** One operand that must be there. */
    static Syntax required(String operand, String missing, Option... options) {
        return new Syntax(List.of(options), operand, missing, false);
    }

    /** One operand that must be there, options, then "--" and the rest as it is. */
    static Syntax withTail(String operand, String missing, Option... options) {
        return new Syntax(List.of(options), operand, missing, true);
    }

    Option option(String name) {
        for (Option o : options)
            if (o.name.equals(name))
                return o;
        return null;
    }
}
