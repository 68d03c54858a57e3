package org.strix.kit.pe;

import org.strix.kit.io.Blob;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;













/**
 * What a launcher carries after its image: the application's jar, which Java reads as an
 * archive from the end of the file, and a signature, which signing tools append behind
 * everything else.
 */
public final class Overlay {
    private static final int SECURITY_DIRECTORY = 4, DIRECTORY_COUNT_PE32 = 92, DIRECTORY_COUNT_PE32_PLUS = 108;
    public static final int SIGNATURE_ALIGNMENT = 8;

    public long imageEnd;
    /** Where the certificate table starts, or the file's size when unsigned. */
    public long dataEnd;
    public boolean isSigned;
    public boolean hasJar;
    /** The jar's end record, a file offset. */
    public long jarRecord;

    /** Where a PE file's parts lie, from its first bytes; null when they hold no PE headers. */
    public static long[] layout(byte[] head, long length) {
        if (length < 64 || head.length < 64 || !Pe.startsWithMz(head))
            return null;
        long pe = Le.get32(head, 0x3C);
        if (pe > length || length - pe < 26 || pe + 26 > head.length || Le.get32(head, (int) pe) != 0x00004550L)
            return null;
        int file = (int) pe + 4;
        long sectionCount = Le.get16(head, file + 2), optionalSize = Le.get16(head, file + 16);
        int optional = (int) pe + 24;
        int magic = Le.get16(head, optional);
        if (!Le.inRange(length, optional, optionalSize))
            return null;
        int countField;
        if (magic == Pe.OPT_MAGIC_PE32)
            countField = DIRECTORY_COUNT_PE32;
        else if (magic == Pe.OPT_MAGIC_PE32_PLUS)
            countField = DIRECTORY_COUNT_PE32_PLUS;
        else
            return null;
        if (optionalSize < countField + 4)
            return null;
        long directories = Le.get32(head, optional + countField);
        if (directories > (optionalSize - countField - 4) / 8)
            return null;
        long certificateStart = 0, certificateSize = 0;
        if (directories > SECURITY_DIRECTORY) {
            int security = optional + countField + 4 + SECURITY_DIRECTORY * 8;
            certificateStart = Le.get32(head, security);
            certificateSize = Le.get32(head, security + 4);
        }
        long table = optional + optionalSize;
        if (sectionCount == 0 || !Le.inRange(length, table, sectionCount * Pe.SECTION_HEADER_SIZE))
            return null;
        long end = 0;
        for (int i = 0; i < sectionCount; i++) {
            int section = (int) table + i * Pe.SECTION_HEADER_SIZE;
            long rawSize = Le.get32(head, section + 16), rawPointer = Le.get32(head, section + 20);
            if (rawSize == 0)
                continue;
            if (rawPointer > 0xFFFFFFFFL - rawSize)
                return null;
            end = Math.max(end, rawPointer + rawSize);
        }
        return new long[] {end, certificateStart, certificateSize};
    }

    /**
     * Finds what follows the image of file (whose first bytes are head); refused when the file
     * holds an archive that does not start at the image's end, which the kit cannot have
     * written and would lose.
     */
    public static Overlay read(Blob file, byte[] head) throws Refusal {
        long[] layout = layout(head, file.size());
        if (layout == null || layout[0] > file.size())
            throw new Refusal("not a PE file whose sections lie within it");
        Overlay out = new Overlay();
        out.imageEnd = layout[0];
        out.dataEnd = file.size();
        long certificateStart = layout[1];
        if (certificateStart != 0 && certificateStart >= out.imageEnd && certificateStart <= file.size()) {
            out.isSigned = true;
            out.dataEnd = certificateStart;
        }
        long record = Zip.findEndRecord(file, out.imageEnd, out.dataEnd);
        if (record < 0)
            return out;
        long start = Zip.archiveStart(file, record);
        if (start != out.imageEnd)
            throw new Refusal("holds an archive after its image that does not begin where the image ends");
        out.hasJar = true;
        out.jarRecord = record;
        return out;
    }

    /** The jar as it was appended: its comment cut back to end where the data ends. */
    public Blob jar(Blob file) {
        if (!hasJar)
            return Blob.of(new byte[0]);
        long record = jarRecord - imageEnd;
        byte[] length = new byte[2];
        Le.set16(length, 0, dataEnd - jarRecord - Zip.END_RECORD_SIZE);
        return file.slice(imageEnd, dataEnd - imageEnd, record + Zip.COMMENT_LENGTH_OFFSET, length);
    }

    /** Refused unless data is a zip archive on its own (its end record at its very end). */
    public static void checkJar(Blob data) throws Refusal {
        long record = Zip.findEndRecord(data, 0, data.size());
        if (record < 0 || record + Zip.END_RECORD_SIZE + Zip.commentLength(data, record) != data.size())
            throw new Refusal("not a zip archive (no end record at its end)");
        long start = Zip.archiveStart(data, record);
        if (start > 0)
            throw new Refusal("a zip archive with other data in front of it");
    }
}
