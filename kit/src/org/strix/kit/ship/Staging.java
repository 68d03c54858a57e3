package org.strix.kit.ship;

import org.strix.kit.io.Leftovers;
import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;

/**
 * The folder a package is made in: a new one in OUTDIR, under a name of this run's own, so every
 * output is whole before it takes its place and a failure (or SIGINT, SIGTERM: see
 * {@link Leftovers}, through which everything in it is made) removes all of it. It holds only
 * what this run wrote.
 */
final class Staging {
    private static final int ATTEMPTS = 100;

    final Path folder;

    private Staging(Path folder) {
        this.folder = folder;
    }

    static Staging create(Path outDir) throws IOException {
        for (int attempt = 0;; attempt++) {
            Path folder = outDir.resolve(Leftovers.uniqueStem() + ".package");
            try {
                return Leftovers.create(() -> {
                    Leftovers.remember(folder);
                    Files.createDirectory(folder);
                    return new Staging(folder);
                });
            } catch (FileAlreadyExistsException e) {
                Leftovers.forget(folder);
                if (attempt > ATTEMPTS)
                    throw e;
            } catch (IOException e) {
                Leftovers.forget(folder);
                throw e;
            }
        }
    }

    /** Removes the folder and what is left in it. */
    void remove() {
        Leftovers.removeAll(folder);
        Leftovers.forget(folder);
    }
}
