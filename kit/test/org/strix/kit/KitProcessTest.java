package org.strix.kit;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.io.IOException;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

class KitProcessTest {
    /** A shell that stops itself with SIGINT: 130 when SIGINT ends it, 0 when it is ignored. */
    private static final List<String> SELF_INTERRUPT = List.of("sh", "-c", "kill -INT $$; exit 0");

    @Test
    void aChildOfAParentIgnoringSigintGetsItsDefaultBack() throws IOException, InterruptedException {
        Object[][] cases = {
            {"as started", new ProcessBuilder(SELF_INTERRUPT), 0},
            {"through withDefaultSigint", KitProcess.withDefaultSigint(SELF_INTERRUPT), 130},
        };
        for (Object[] c : cases) {
            // The parent ignores SIGINT and then becomes the command, as a background job of a script does.
            List<String> command = new ArrayList<>(List.of("sh", "-c", "trap '' INT; exec \"$@\"", "sh"));
            command.addAll(((ProcessBuilder) c[1]).command());
            ProcessBuilder parent = new ProcessBuilder(command).inheritIO();
            parent.environment().putAll(((ProcessBuilder) c[1]).environment());
            assertEquals(c[2], parent.start().waitFor(), (String) c[0]);
        }
    }
}
