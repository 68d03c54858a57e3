package org.strix.kit.pe;

import static org.junit.jupiter.api.Assertions.assertEquals;

import java.util.Random;
import org.junit.jupiter.api.Test;

/** The PE checksum summed over pieces of any sizes is the one over the whole file, its field taken as zero. */
class ChecksumTest {
    @Test
    void piecesOfAnySizeGiveTheWholeFilesSum() {
        for (int seed = 0; seed < 400; seed++) {
            Random rnd = new Random(seed);
            byte[] file = new byte[1 + rnd.nextInt(5000)];
            rnd.nextBytes(file);
            if (seed % 7 == 0)
                java.util.Arrays.fill(file, (byte) 0xFF);
            int field = rnd.nextInt(file.length + 8) - 4; // before, inside, across or past the end
            PeWriter.Checksum sum = new PeWriter.Checksum(field);
            for (int at = 0; at < file.length;) {
                int n = Math.min(file.length - at, rnd.nextInt(4) == 0 ? 1 : 1 + rnd.nextInt(900));
                sum.update(file, at, n);
                at += n;
            }
            assertEquals(reference(file, field), sum.value(), "seed " + seed);
        }
    }

    /** Word by word, folded after each, as the PE format describes it. */
    static long reference(byte[] file, long field) {
        long s = 0;
        for (int i = 0; i < file.length; i += 2) {
            int low = i >= field && i < field + 4 ? 0 : file[i] & 0xFF;
            int high = i + 1 >= file.length || (i + 1 >= field && i + 1 < field + 4) ? 0 : file[i + 1] & 0xFF;
            s += low | high << 8;
            s = (s & 0xFFFF) + (s >>> 16);
        }
        return (s + file.length) & 0xFFFFFFFFL;
    }
}
