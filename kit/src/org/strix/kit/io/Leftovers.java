package org.strix.kit.io;

import java.io.IOException;
import java.nio.file.FileVisitResult;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.SimpleFileVisitor;
import java.nio.file.attribute.BasicFileAttributes;
import java.security.SecureRandom;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;

/**
 * What a run of the kit leaves behind unless it ends well: its temporary files and folders,
 * removed with all they hold when the kit is ended by SIGINT or SIGTERM (the JVM's shutdown
 * hooks run then; a signal the kit was started with ignored stays ignored, as the JVM keeps it
 * so), the programs writing into them stopped first. Whatever is made in such a place is made
 * through {@link #create}, under the lock the hook holds: the hook runs beside the kit's own
 * thread, which could otherwise make a file after the hook had looked.
 */
public final class Leftovers {
    /** What a creation says when the kit is being stopped. */
    public static final String STOPPING = "the kit is being stopped";

    private static final Set<Path> PENDING = ConcurrentHashMap.newKeySet();
    private static final Set<Process> RUNNING = ConcurrentHashMap.newKeySet();
    private static final SecureRandom RANDOM = new SecureRandom();
    private static final Object CREATING = new Object();
    private static boolean hooked, stopping;

    /** What creates a file or folder, or starts a program, in a place of the run's own. */
    public interface Creation<T> {
        T run() throws IOException;
    }

    private Leftovers() {
    }

    private static synchronized void hook() {
        if (hooked)
            return;
        hooked = true;
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            synchronized (CREATING) {
                stopping = true;
                // A program writing into a folder is stopped first, so it writes nothing after.
                for (Process p : RUNNING) {
                    p.destroyForcibly();
                    waitQuietly(p);
                }
                for (Path p : PENDING)
                    removeAll(p);
            }
        }, "strix-kit leftovers"));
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

    /** A name of this run's own, short, for files and folders beside an output. */
    public static String uniqueStem() {
        return ".sk" + Long.toString(RANDOM.nextLong() & Long.MAX_VALUE, 36);
    }

    /** Runs a creation unless the kit is being stopped (then an IOException saying so). */
    public static <T> T create(Creation<T> creation) throws IOException {
        hook();
        synchronized (CREATING) {
            if (stopping)
                throw new IOException(STOPPING);
            return creation.run();
        }
    }

    /** Starts a program that writes into a place of the run's own; stopped with the kit. */
    public static Process start(ProcessBuilder builder) throws IOException {
        return create(() -> {
            Process p = builder.start();
            RUNNING.add(p);
            return p;
        });
    }

    public static void ended(Process p) {
        RUNNING.remove(p);
    }

    /** A file or folder of the run's that goes, with all it holds, when the kit is stopped. */
    public static void remember(Path path) {
        hook();
        PENDING.add(path);
    }

    public static void forget(Path path) {
        PENDING.remove(path);
    }

    /** A file, or a folder with all it holds, links removed as links, never followed. */
    public static void removeAll(Path path) {
        try {
            Files.walkFileTree(path, new SimpleFileVisitor<Path>() {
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
