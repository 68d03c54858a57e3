package org.strix.kit;

import java.util.Arrays;

/** A growing byte array, written in little-endian order. */
final class ByteBuf {
    private byte[] data;
    private int size;

    ByteBuf() {
        this(256);
    }

    ByteBuf(int capacity) {
        data = new byte[Math.max(16, capacity)];
    }

    int size() {
        return size;
    }

    private void room(int more) {
        if (more > Integer.MAX_VALUE - size)
            throw new IllegalStateException("more than 2 GiB in one buffer");
        if (size + more > data.length)
            data = Arrays.copyOf(data, (int) Math.min(Integer.MAX_VALUE - 8,
                    Math.max((long) data.length * 2, (long) size + more)));
    }

    ByteBuf add(int b) {
        room(1);
        data[size++] = (byte) b;
        return this;
    }

    ByteBuf add(byte[] b) {
        return add(b, 0, b.length);
    }

    ByteBuf add(byte[] b, int off, int len) {
        room(len);
        System.arraycopy(b, off, data, size, len);
        size += len;
        return this;
    }

    ByteBuf put16(long v) {
        return add((int) v).add((int) (v >> 8));
    }

    ByteBuf put32(long v) {
        for (int i = 0; i < 4; i++)
            add((int) (v >> (8 * i)));
        return this;
    }

    /** Zero bytes up to a multiple of alignment. */
    ByteBuf padTo(int alignment) {
        while (size % alignment != 0)
            add(0);
        return this;
    }

    ByteBuf zeros(int count) {
        room(count);
        size += count;
        return this;
    }

    void resize(int newSize) {
        if (newSize > size)
            zeros(newSize - size);
        else
            size = newSize;
    }

    void set16(int at, long v) {
        Le.set16(data, at, v);
    }

    void set32(int at, long v) {
        Le.set32(data, at, v);
    }

    int get16(int at) {
        return Le.get16(data, at);
    }

    long get32(int at) {
        return Le.get32(data, at);
    }

    /** The UTF-16 units, then a zero unit. */
    ByteBuf putUtf16z(String text) {
        for (int i = 0; i < text.length(); i++)
            put16(text.charAt(i));
        return put16(0);
    }

    byte[] toArray() {
        return Arrays.copyOf(data, size);
    }

    /** length bytes of src from from, laid over this buffer at at (within its size). */
    void put(int at, byte[] src, int from, int length) {
        System.arraycopy(src, from, data, at, length);
    }

    void fill(int at, int length, byte value) {
        Arrays.fill(data, at, at + length, value);
    }

    /** The backing array; valid up to size(). */
    byte[] raw() {
        return data;
    }
}
