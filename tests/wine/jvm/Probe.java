import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

import org.strix.splash.Splash;

/**
 * An application for the Wine tests, run by the Java double on the
 * machine's own JVM: it logs its start and every second start to the file
 * named by its argument, restarts when a second start says "restart" and
 * ends when one says "end".
 */
public final class Probe {
    private Probe() {
    }

    public static void main(String[] arguments) throws InterruptedException {
        Path log = Paths.get(arguments[0]);
        append(log, "started " + Splash.restartCount());
        Splash.onSecondStart((given, workingDirectory) -> {
            append(log, "second " + workingDirectory + "\t" + String.join("\u001f", given));
            if (given.length == 1 && given[0].equals("restart")) {
                Splash.restart();
            }
            if (given.length == 1 && given[0].equals("end")) {
                System.exit(0);
            }
        });
        Thread.sleep(Long.MAX_VALUE);
    }

    private static synchronized void append(Path log, String line) {
        try {
            Files.write(log, (line + "\n").getBytes(StandardCharsets.UTF_8),
                    StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            System.err.println("probe: " + e.getMessage());
        }
    }
}
