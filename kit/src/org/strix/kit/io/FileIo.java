package org.strix.kit.io;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.NotDirectoryException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.util.EnumSet;
import java.util.Set;

/** The kit's files: reading only regular files, and writing so that no input is ever harmed. */
public final class FileIo {
    public static final String NOT_REGULAR = "not a regular file";

    private FileIo() {
    }

    /** The system's reason, as the C library words it. */
    public static String reason(IOException e) {
        if (e instanceof NoSuchFileException)
            return "No such file or directory";
        if (e instanceof AccessDeniedException)
            return "Permission denied";
        if (e instanceof FileAlreadyExistsException)
            return "File exists";
        if (e instanceof NotDirectoryException)
            return "Not a directory";
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null)
            return ((FileSystemException) e).getReason();
        String message = e.getMessage();
        return message == null || message.isEmpty() ? e.getClass().getSimpleName() : message;
    }

    public enum Kind { MISSING, FILE, DIRECTORY, OTHER }

    /** What the path names, links followed. */
    public static Kind kind(Path path) {
        try {
            BasicFileAttributes a = Files.readAttributes(path, BasicFileAttributes.class);
            return a.isDirectory() ? Kind.DIRECTORY : a.isRegularFile() ? Kind.FILE : Kind.OTHER;
        } catch (IOException | SecurityException e) {
            return Kind.MISSING;
        }
    }

    /** Both exist and are one file, however they are reached. */
    public static boolean sameFile(Path a, Path b) {
        try {
            if (kind(a) == Kind.MISSING || kind(b) == Kind.MISSING)
                return false;
            return Files.isSameFile(a, b);
        } catch (IOException | SecurityException e) {
            return false;
        }
    }

    /** An open regular file to read; refused with the system's reason otherwise. */
    public static final class Input implements AutoCloseable {
        final FileChannel channel;
        public final Blob blob;

        private Input(FileChannel channel, long size) {
            this.channel = channel;
            this.blob = Blob.of(channel, size);
        }

        @Override
        public void close() {
            try {
                channel.close();
            } catch (IOException e) {
                // Read only: nothing is lost.
            }
        }
    }

    public static Input open(Path path) throws Refusal {
        // A device or a FIFO would be read for ever, or block: only regular files are read.
        try {
            BasicFileAttributes a = Files.readAttributes(path, BasicFileAttributes.class);
            if (a.isDirectory())
                throw new Refusal("Is a directory");
            if (!a.isRegularFile())
                throw new Refusal(NOT_REGULAR);
            FileChannel channel = FileChannel.open(path, StandardOpenOption.READ);
            return new Input(channel, channel.size());
        } catch (IOException e) {
            throw new Refusal(reason(e));
        }
    }

    /** The whole of a small regular file. */
    public static byte[] readAll(Path path) throws Refusal {
        try (Input in = open(path)) {
            long size = in.blob.size();
            if (size > Integer.MAX_VALUE - 8)
                throw new Refusal("File too large");
            return in.blob.read(0, (int) size);
        } catch (java.io.UncheckedIOException e) {
            throw new Refusal(reason(e.getCause()));
        }
    }

    /**
     * The whole of a regular file, or its first limit + 1 bytes when it is longer: enough for
     * the caller to refuse it as too large without reading it all.
     */
    public static byte[] readAtMost(Path path, int limit) throws Refusal {
        try (Input in = open(path)) {
            return in.blob.read(0, (int) Math.min(in.blob.size(), (long) limit + 1));
        } catch (java.io.UncheckedIOException e) {
            throw new Refusal(reason(e.getCause()));
        }
    }

    /** Sets the executable bits where the file is readable, as a new program's mode has them. */
    public static void makeExecutable(Path path) throws IOException {
        PosixFileAttributeView view = Files.getFileAttributeView(path, PosixFileAttributeView.class);
        if (view == null)
            return;
        Set<PosixFilePermission> p = view.readAttributes().permissions();
        Set<PosixFilePermission> q = p.isEmpty() ? EnumSet.noneOf(PosixFilePermission.class) : EnumSet.copyOf(p);
        if (p.contains(PosixFilePermission.OWNER_READ))
            q.add(PosixFilePermission.OWNER_EXECUTE);
        if (p.contains(PosixFilePermission.GROUP_READ))
            q.add(PosixFilePermission.GROUP_EXECUTE);
        if (p.contains(PosixFilePermission.OTHERS_READ))
            q.add(PosixFilePermission.OTHERS_EXECUTE);
        view.setPermissions(q);
    }

    /** Creates path with data; refused when it exists already (as anything) or cannot be written. */
    public static void createNew(Path path, byte[] data, boolean[] existed) throws Refusal {
        existed[0] = false;
        FileChannel channel;
        try {
            channel = FileChannel.open(path, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE,
                    LinkOption.NOFOLLOW_LINKS);
        } catch (IOException e) {
            existed[0] = e instanceof FileAlreadyExistsException;
            throw new Refusal("cannot create " + path + ": " + reason(e));
        }
        try (FileChannel c = channel) {
            ByteBuffer buffer = ByteBuffer.wrap(data);
            while (buffer.hasRemaining())
                c.write(buffer);
        } catch (IOException e) {
            try {
                Files.deleteIfExists(path);
            } catch (IOException ignored) {
                // Said below; the write failed first.
            }
            throw new Refusal("cannot write " + path + ": " + reason(e));
        }
    }

    /** The output's place: a link's target, so that the link stays a link. */
    public static Path outputTarget(Path out) {
        try {
            if (Files.isSymbolicLink(out) && Files.exists(out))
                return out.toRealPath();
        } catch (IOException | SecurityException e) {
            // The link itself, then.
        }
        return out;
    }

    /** Whether the text can name a file here at all. */
    public static boolean isPath(String s) {
        try {
            Path.of(s);
            return true;
        } catch (InvalidPathException e) {
            return false;
        }
    }

    public static void deleteQuietly(Path path) {
        try {
            Files.deleteIfExists(path);
        } catch (IOException | SecurityException e) {
            // Left behind; nothing else can be done.
        }
    }
}
