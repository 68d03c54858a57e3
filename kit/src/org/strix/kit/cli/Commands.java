package org.strix.kit.cli;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** The kit's commands, one row each, and the choice of one by the first argument. */
final class Commands {
    static final List<Command> TABLE;

    static {
        List<Command> table = new ArrayList<>(List.of(new InitCommand(), new BuildCommand(), new ShowCommand(),
                new SignCommand(), new ImportCommand(), new PackageCommand(), new VersionCommand()));
        table.add(new HelpCommand(table));
        TABLE = List.copyOf(table);
    }

    private Commands() {
    }

    static int run(String[] argv, PrintStream out, PrintStream err) {
        if (argv.length < 1)
            return Usage.wrong(err, "", HelpCommand.everyUsage(TABLE));
        String name = Options.isHelp(argv[0]) ? "help" : argv[0].equals("--version") ? "version" : argv[0];
        Command command = HelpCommand.find(TABLE, name);
        if (command == null)
            return Usage.wrong(err, "unknown command '" + argv[0] + "'", HelpCommand.everyUsage(TABLE));
        return command.start(Arrays.asList(argv).subList(1, argv.length), out, err);
    }
}
