package org.strix.kit.io;

/** Little-endian access to byte arrays; callers check the ranges first. */
public final class Le {
    private Le() {
    }

    public static boolean inRange(long size, long offset, long length) {
        return offset >= 0 && length >= 0 && offset <= size && length <= size - offset;
    }

    public static int get16(byte[] b, int at) {
        return (b[at] & 0xFF) | ((b[at + 1] & 0xFF) << 8);
    }

    /** As an unsigned value in a long. */
    public static long get32(byte[] b, int at) {
        return (get16(b, at) | ((long) get16(b, at + 2) << 16)) & 0xFFFFFFFFL;
    }

    public static long get64(byte[] b, int at) {
        return get32(b, at) | (get32(b, at + 4) << 32);
    }

    public static void set16(byte[] b, int at, long v) {
        b[at] = (byte) v;
        b[at + 1] = (byte) (v >> 8);
    }

    public static void set32(byte[] b, int at, long v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (byte) (v >> (8 * i));
    }

    public static long alignUp(long value, long alignment) {
        return alignment != 0 ? (value + alignment - 1) / alignment * alignment : value;
    }

    /** The value of a hexadecimal digit, or -1. */
    public static int hexDigit(int c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
}
