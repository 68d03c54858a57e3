package org.strix.kit.io;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;

/** Bytes read at any offset without holding them all: a file, a part of one, or an array. */
public abstract class Blob {
    public abstract long size();

    /**
     * Exactly length bytes at offset, which the caller keeps within size(), into the first length
     * bytes of into, so a copy needs no new array per piece.
     */
    public abstract void read(long offset, byte[] into, int length);

    /** The same in an array of their own. */
    public byte[] read(long offset, int length) {
        byte[] out = new byte[length];
        read(offset, out, length);
        return out;
    }

    public static Blob of(byte[] data) {
        return new Blob() {
            @Override
            public long size() {
                return data.length;
            }

            @Override
            public void read(long offset, byte[] into, int length) {
                System.arraycopy(data, (int) offset, into, 0, length);
            }
        };
    }

    /** The open file; reads that fail end the build as an internal error. */
    public static Blob of(FileChannel channel, long size) {
        return new Blob() {
            @Override
            public long size() {
                return size;
            }

            @Override
            public void read(long offset, byte[] out, int length) {
                ByteBuffer buffer = ByteBuffer.wrap(out, 0, length);
                try {
                    while (buffer.hasRemaining()) {
                        int got = channel.read(buffer, offset + buffer.position());
                        if (got < 0)
                            throw new IOException("the file became shorter while it was read");
                    }
                } catch (IOException e) {
                    throw new UncheckedIOException(e);
                }
            }
        };
    }

    /** length bytes of this from start, with patch laid over them at patchAt (relative). */
    public Blob slice(long start, long length, long patchAt, byte[] patch) {
        Blob inner = this;
        return new Blob() {
            @Override
            public long size() {
                return length;
            }

            @Override
            public void read(long offset, byte[] out, int n) {
                inner.read(start + offset, out, n);
                if (patch != null)
                    for (int i = 0; i < patch.length; i++) {
                        long at = patchAt + i - offset;
                        if (at >= 0 && at < n)
                            out[(int) at] = patch[i];
                    }
            }
        };
    }
}
