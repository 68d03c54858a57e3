package org.strix.kit.pe;

import org.strix.kit.io.Le;






/**
 * The machine a PE file is built for, read from its first bytes by the launcher's own rule for
 * a runtime's {@code java.exe}: the MZ stub, its pointer to the PE signature, then the file
 * header and the optional header's magic, all within the bytes given. The machine is the file
 * header's first field.
 */
public final class PeMachine {
    /** No PE header within the bytes read. */
    public static final int UNREADABLE = 0;
    public static final int X86 = 0x14C, X64 = 0x8664, ARM64 = 0xAA64;
    /** What the launcher reads of a file's start to learn its machine. */
    public static final int HEAD_READ = 4096;
    private static final int DOS_HEADER_SIZE = 64, SIGNATURE = 0x00004550, MAGIC_SIZE = 2;

    private PeMachine() {
    }

    /** The machine field of head's first length bytes, or {@link #UNREADABLE}. */
    public static int of(byte[] head, int length) {
        int n = Math.min(length, head.length);
        if (n < DOS_HEADER_SIZE || !Pe.startsWithMz(head))
            return UNREADABLE;
        long pe = Le.get32(head, Pe.DOS_PE_OFFSET);
        long magicEnd = Pe.PE_SIGNATURE_SIZE + Pe.COFF_HEADER_SIZE + MAGIC_SIZE;
        if (pe > n || n - pe < magicEnd || Le.get32(head, (int) pe) != SIGNATURE)
            return UNREADABLE;
        return Le.get16(head, (int) pe + Pe.PE_SIGNATURE_SIZE);
    }
}
