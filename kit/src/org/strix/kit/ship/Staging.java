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
    private static final Set<Process> RUNNING = ConcurrentHashMap.newKeySet();
    /**
     * Held while anything is created in a staging folder or a program is started on one, and by
     * the shutdown hook: the hook runs beside the kit's own thread, which could otherwise create
     * a file in a folder the hook had already emptied.
     */
    private static final Object CREATING = new Object();
    private static boolean hooked, stopping;

    /** What creates a file or folder, or starts a program, in a staging folder. */
    interface Creation<T> {
        T run() throws IOException;
    }

    final Path folder;

    private Staging(Path folder) {
        this.folder = folder;
    }

    private static synchronized void hook() {
        if (hooked)
            return;
        hooked = true;
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            synchronized (CREATING) {
                stopping = true;
                // A program writing into the folder is stopped first, so it writes nothing after.
                for (Process p : RUNNING) {
                    p.destroyForcibly();
                    waitQuietly(p);
                }
                for (Path p : PENDING)
                    removeAll(p);
            }
        }, "strix-kit package folders"));
    }

    private static void waitQuietly(Process p) {
        while (true) {
            try {
                p.waitFor();
                return;
            } catch (InterruptedException e) {
                // The hook waits for the program's end all the same.
            }
        }
    }

    /** Runs a creation unless the kit is being stopped. */
    static <T> T create(Creation<T> creation) throws IOException {
        synchronized (CREATING) {
            if (stopping)
                throw new IOException("the kit is being stopped");
            return creation.run();
        }
    }

    /** Starts a program that writes into a staging folder; stopped with the kit. */
    static Process start(ProcessBuilder builder) throws IOException {
        return create(() -> {
            Process p = builder.start();
            RUNNING.add(p);
            return p;
        });
    }

    static void ended(Process p) {
        RUNNING.remove(p);
    }

    static Staging create(Path outDir) throws IOException {
        hook();
        for (int attempt = 0;; attempt++) {
            Path folder = outDir.resolve(OutputFile.uniqueStem() + ".package");
            try {
                return create(() -> {
                    PENDING.add(folder);
                    Files.createDirectory(folder);
                    return new Staging(folder);
                });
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
