package org.strix.kit.ship;

import org.strix.kit.pe.OutputFile;
import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * The folder a package is made in: a new one in OUTDIR, under a name of this run's own, so every
 * output is whole before it takes its place and a failure (or SIGINT, SIGTERM) removes all of
 * it. It holds only what this run wrote.
 */
final class Staging {
    private static final Set<Path> PENDING = ConcurrentHashMap.newKeySet();
    private static boolean hooked;

    final Path folder;

    private Staging(Path folder) {
        this.folder = folder;
    }

    private static synchronized void hook() {
        if (hooked)
            return;
        hooked = true;
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            for (Path p : PENDING)
                removeAll(p);
        }, "strix-kit package folders"));
    }

    static Staging create(Path outDir) throws IOException {
        hook();
        for (int attempt = 0;; attempt++) {
            Path folder = outDir.resolve(OutputFile.uniqueStem() + ".package");
            PENDING.add(folder);
            try {
                Files.createDirectory(folder);
                return new Staging(folder);
            } catch (java.nio.file.FileAlreadyExistsException e) {
                PENDING.remove(folder);
                if (attempt > 100)
                    throw e;
            } catch (IOException e) {
                PENDING.remove(folder);
                throw e;
            }
        }
    }

    /** Removes the folder and what is left in it. */
    void remove() {
        removeAll(folder);
        PENDING.remove(folder);
    }

    /** A folder of this run's, links removed as links, never followed. */
    static void removeAll(Path folder) {
        try {
            Files.walkFileTree(folder, new SimpleFileVisitor<Path>() {
                @Override
                public FileVisitResult visitFile(Path file, BasicFileAttributes attrs) throws IOException {
                    Files.deleteIfExists(file);
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult visitFileFailed(Path file, IOException e) {
                    return FileVisitResult.CONTINUE;
                }

                @Override
                public FileVisitResult postVisitDirectory(Path dir, IOException e) throws IOException {
                    Files.deleteIfExists(dir);
                    return FileVisitResult.CONTINUE;
                }
            });
        } catch (IOException | SecurityException e) {
            // Left behind; nothing else can be done.
        }
    }
}
