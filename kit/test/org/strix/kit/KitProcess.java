package org.strix.kit;

import java.util.ArrayList;
import java.util.List;

/**
 * A process for the tests that stop a kit with SIGINT. A child inherits an ignored SIGINT
 * (a make check started in the background of a script has one), and the JVM leaves an
 * ignored SIGINT ignored, as the kit must for its users: such a child would never end at
 * the test's SIGINT, and a kit that loops until stopped would run forever. So the command
 * starts through perl, which puts SIGINT's default action back and then becomes the
 * command (same process, so its pid is the command's).
 */
public final class KitProcess {
    private static final String DEFAULT_SIGINT = "$SIG{INT} = 'DEFAULT'; exec { $ARGV[0] } @ARGV or die \"$ARGV[0]: $!\\n\"";

    private KitProcess() {
    }

    /** A builder of command with SIGINT's default action, whatever this process has. */
    public static ProcessBuilder withDefaultSigint(List<String> command) {
        List<String> wrapped = new ArrayList<>(List.of("perl", "-e", DEFAULT_SIGINT));
        wrapped.addAll(command);
        ProcessBuilder builder = new ProcessBuilder(wrapped);
        // A locale the system lacks would make perl warn on the output the tests read.
        builder.environment().put("PERL_BADLANG", "0");
        return builder;
    }
}
