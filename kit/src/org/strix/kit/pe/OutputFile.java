package org.strix.kit.pe;

import org.strix.kit.io.Blob;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Leftovers;
import org.strix.kit.io.Refusal;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.AtomicMoveNotSupportedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;

/**
 * A file written under a new, unique, short name in the target's folder (created exclusively,
 * never through an existing name) and then put in the target's place in one step, so the
 * target is always either the old file or the whole new one. The temporary is removed when
 * anything fails or the kit is stopped ({@link Leftovers}). Bytes are written through; a PE
 * checksum over all of them can be set at the end.
 */
public final class OutputFile implements AutoCloseable {
    private static final int CHUNK = 1 << 20;
    private static final int ATTEMPTS = 100;

    final Path target;
    final Path temporary;
    private final FileChannel channel;
    private long written;
    private PeWriter.Checksum checksum;
    private long checksumOffset = -1;
    private boolean done;

    /** The name the file is written under, short so that any target name leaves room for it. */
    private static String temporaryName() {
        return Leftovers.uniqueStem() + ".tmp";
    }

    /** Creates path (which must not exist) with data; the PE checksum set again when checksumAt >= 0. */
    public static void writeNew(Path path, Blob data, long checksumAt) throws Refusal {
        FileChannel channel;
        try {
            channel = Leftovers.create(() -> open(path));
        } catch (IOException e) {
            throw new Refusal("cannot create " + path + ": " + FileIo.reason(e));
        }
        OutputFile file = new OutputFile(path, path, channel);
        try {
            if (checksumAt >= 0)
                file.sumFrom(checksumAt);
            file.copy(data);
            file.finishInPlace();
        } catch (Refusal r) {
            file.close();
            throw r;
        }
    }

    private void finishInPlace() throws Refusal {
        try {
            writeChecksum();
            channel.close();
        } catch (IOException e) {
            throw new Refusal("cannot write " + temporary + ": " + FileIo.reason(e));
        }
        done = true;
    }

    private void writeChecksum() throws IOException {
        if (checksum == null)
            return;
        byte[] field = new byte[4];
        Le.set32(field, 0, checksum.value());
        channel.write(ByteBuffer.wrap(field), checksumOffset);
    }

    private OutputFile(Path target, Path temporary, FileChannel channel) {
        this.target = target;
        this.temporary = temporary;
        this.channel = channel;
    }

    /** A new file, never through an existing name or a link. */
    private static FileChannel open(Path path) throws IOException {
        return FileChannel.open(path, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE, StandardOpenOption.READ,
                LinkOption.NOFOLLOW_LINKS);
    }

    public static OutputFile create(Path target) throws Refusal {
        Path temporary = null;
        IOException last = null;
        for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
            String name = temporaryName();
            Path file = target.getParent() == null ? Path.of(name) : target.getParent().resolve(name);
            temporary = file;
            try {
                return Leftovers.create(() -> {
                    Leftovers.remember(file);
                    try {
                        return new OutputFile(target, file, open(file));
                    } catch (IOException e) {
                        Leftovers.forget(file);
                        throw e;
                    }
                });
            } catch (FileAlreadyExistsException e) {
                last = e;
            } catch (IOException e) {
                last = e;
                break;
            }
        }
        throw new Refusal("cannot create a file in the output's folder (" + temporary + "): " + FileIo.reason(last));
    }

    /** From here on the bytes are summed for the PE checksum, whose field is at offset. */
    public void sumFrom(long offset) {
        checksum = new PeWriter.Checksum(offset);
        checksumOffset = offset;
    }

    public long size() {
        return written;
    }

    public void write(byte[] b, int off, int len) throws Refusal {
        try {
            ByteBuffer buffer = ByteBuffer.wrap(b, off, len);
            while (buffer.hasRemaining())
                channel.write(buffer);
        } catch (IOException e) {
            throw new Refusal("cannot write " + temporary + ": " + FileIo.reason(e));
        }
        if (checksum != null)
            checksum.update(b, off, len);
        written += len;
    }

    public void write(byte[] b) throws Refusal {
        write(b, 0, b.length);
    }

    /** All of source, in chunks, so the memory used does not grow with it. */
    public void copy(Blob source) throws Refusal {
        byte[] piece = new byte[(int) Math.min(CHUNK, source.size())];
        for (long at = 0; at < source.size();) {
            int n = (int) Math.min(CHUNK, source.size() - at);
            source.read(at, piece, n);
            write(piece, 0, n);
            at += n;
        }
    }

    /** The file as written so far, to read back. */
    public Blob contents() {
        return Blob.of(channel, written);
    }

    /** Writes the checksum, makes the file whole on disk and puts it in the target's place. */
    public void commit(boolean executable) throws Refusal {
        try {
            writeChecksum();
            channel.force(true);
            channel.close();
            if (executable)
                FileIo.makeExecutable(temporary);
        } catch (IOException e) {
            throw new Refusal("cannot write " + temporary + ": " + FileIo.reason(e));
        }
        try {
            try {
                Files.move(temporary, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
            } catch (AtomicMoveNotSupportedException e) {
                Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING);
            }
        } catch (IOException e) {
            throw new Refusal("cannot put " + temporary + " in the place of " + target + ": " + FileIo.reason(e));
        }
        done = true;
        Leftovers.forget(temporary);
    }

    /** Removes the temporary unless it took the target's place. */
    @Override
    public void close() {
        if (done)
            return;
        try {
            channel.close();
        } catch (IOException e) {
            // Removed below all the same.
        }
        FileIo.deleteQuietly(temporary);
        Leftovers.forget(temporary);
    }
}
