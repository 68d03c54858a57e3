package org.strix.kit;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.util.Arrays;

/** Bytes read at any offset without holding them all: a file, a part of one, or an array. */
abstract class Blob {
    abstract long size();

    /** Exactly length bytes at offset, which the caller keeps within size(). */
    abstract byte[] read(long offset, int length);

    /** The same into the first length bytes of into, so a copy needs no new array per piece. */
    void read(long offset, byte[] into, int length) {
        System.arraycopy(read(offset, length), 0, into, 0, length);
    }

    static Blob of(byte[] data) {
        return new Blob() {
            @Override
            long size() {
                return data.length;
            }

            @Override
            byte[] read(long offset, int length) {
                return Arrays.copyOfRange(data, (int) offset, (int) offset + length);
            }
        };
    }

    /** The open file; reads that fail end the build as an internal error. */
    static Blob of(FileChannel channel, long size) {
        return new Blob() {
            @Override
            long size() {
                return size;
            }

            @Override
            byte[] read(long offset, int length) {
                byte[] out = new byte[length];
                read(offset, out, length);
                return out;
            }

            @Override
            void read(long offset, byte[] out, int length) {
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
    Blob slice(long start, long length, long patchAt, byte[] patch) {
        Blob inner = this;
        return new Blob() {
            @Override
            long size() {
                return length;
            }

            @Override
            byte[] read(long offset, int n) {
                byte[] out = new byte[n];
                read(offset, out, n);
                return out;
            }

            @Override
            void read(long offset, byte[] out, int n) {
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
