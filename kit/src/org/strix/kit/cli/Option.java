package org.strix.kit.cli;

/** One option of a command: its name, the value it takes (if any) and its line in the help. */
final class Option {
    final String name;
    /** How the usage shows the value, as OUT.exe; null: the option takes none. */
    final String value;
    /** What is missing when the value is, as "a file name". */
    final String valueWord;
    /** An empty value is missing too. */
    final boolean filled;
    final String help;

    private Option(String name, String value, String valueWord, boolean filled, String help) {
        this.name = name;
        this.value = value;
        this.valueWord = valueWord;
        this.filled = filled;
        this.help = help;
    }

    /** An option that takes no value. */
    static Option flag(String name, String help) {
        return new Option(name, null, "", false, help);
    }

    /** An option with a value, which may be empty. */
    static Option valued(String name, String value, String valueWord, String help) {
        return new Option(name, value, valueWord, false, help);
    }

    /** An option with a value that must not be empty. */
    static Option filled(String name, String value, String valueWord, String help) {
        return new Option(name, value, valueWord, true, help);
    }

    /** As the usage shows it: "-o OUT.exe". */
    String shown() {
        return value == null ? name : name + " " + value;
    }
}
