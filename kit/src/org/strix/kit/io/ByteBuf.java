package org.strix.kit.io;

import java.util.Arrays;

/** A growing byte array, written in little-endian order. */
public final class ByteBuf {
    private byte[] data;
    private int size;

    public ByteBuf() {
        this(256);
    }

    public ByteBuf(int capacity) {
        data = new byte[Math.max(16, capacity)];
    }

    public int size() {
        return size;
    }

    private void room(int more) {
        if (more > Integer.MAX_VALUE - size)
            throw new IllegalStateException("more than 2 GiB in one buffer");
        if (size + more > data.length)
            data = Arrays.copyOf(data, (int) Math.min(Integer.MAX_VALUE - 8,
                    Math.max((long) data.length * 2, (long) size + more)));
    }

    public ByteBuf add(int b) {
        room(1);
        data[size++] = (byte) b;
        return this;
    }

    public ByteBuf add(byte[] b) {
        return add(b, 0, b.length);
    }

    public ByteBuf add(byte[] b, int off, int len) {
        room(len);
        System.arraycopy(b, off, data, size, len);
        size += len;
        return this;
    }

    public ByteBuf put16(long v) {
        return add((int) v).add((int) (v >> 8));
    }

    public ByteBuf put32(long v) {
        for (int i = 0; i < 4; i++)
            add((int) (v >> (8 * i)));
        return this;
    }

    /** Zero bytes up to a multiple of alignment. */
    public ByteBuf padTo(int alignment) {
        while (size % alignment != 0)
            add(0);
        return this;
    }

    public ByteBuf zeros(int count) {
        room(count);
        size += count;
        return this;
    }

    public void resize(int newSize) {
        if (newSize > size)
            zeros(newSize - size);
        else
            size = newSize;
    }

    public void set16(int at, long v) {
        Le.set16(data, at, v);
    }

    public void set32(int at, long v) {
        Le.set32(data, at, v);
    }

    int get16(int at) {
        return Le.get16(data, at);
    }

    public long get32(int at) {
        return Le.get32(data, at);
    }

    /** The UTF-16 units, then a zero unit. */
    public ByteBuf putUtf16z(String text) {
        for (int i = 0; i < text.length(); i++)
            put16(text.charAt(i));
        return put16(0);
    }

    public byte[] toArray() {
        return Arrays.copyOf(data, size);
    }

    /** length bytes of src from from, laid over this buffer at at (within its size). */
    public void put(int at, byte[] src, int from, int length) {
        System.arraycopy(src, from, data, at, length);
    }

    public void fill(int at, int length, byte value) {
        Arrays.fill(data, at, at + length, value);
    }

    /** The backing array; valid up to size(). */
    public byte[] raw() {
        return data;
    }
}
