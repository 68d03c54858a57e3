package org.strix.kit.pe;

import org.strix.kit.io.Blob;
import org.strix.kit.io.Le;













/**
 * How an executable holds an archive after its image, the launcher's own rule: a reader finds an
 * archive by its end record, so a jar appended to the image is a classpath archive as it stands.
 * Zip64 archives (more than 65,535 entries, or made with zip64 records on purpose) keep the
 * central directory's place in a zip64 end record in front of the end record.
 */
public final class Zip {
    public static final int END_RECORD_SIZE = 22, COMMENT_LENGTH_OFFSET = 20, MAX_COMMENT = 65535;
    static final int END_SEARCH_SPAN = END_RECORD_SIZE + MAX_COMMENT;
    private static final long END_SIGNATURE = 0x06054B50L, ZIP64_LOCATOR_SIGNATURE = 0x07064B50L,
            ZIP64_END_SIGNATURE = 0x06064B50L, ZIP64_MARK = 0xFFFFFFFFL;
    public static final int ZIP64_LOCATOR_SIZE = 20, ZIP64_END_SIZE = 56, ZIP64_LOCATOR_OFFSET = 8;
    private static final int CENTRAL_SIZE_OFFSET = 12, CENTRAL_START_OFFSET = 16;

    private Zip() {
    }

    /**
     * The end record a reader would take at or after floor: the last whose record ends by dataEnd
     * and whose comment ends between dataEnd and the end of the file. -1 when there is none.
     */
    public static long findEndRecord(Blob file, long floor, long dataEnd) {
        long length = file.size();
        if (dataEnd > length || dataEnd < floor || dataEnd - floor < END_RECORD_SIZE)
            return -1;
        long lowest = Math.max(length > END_SEARCH_SPAN ? length - END_SEARCH_SPAN : 0, floor);
        if (lowest > dataEnd - END_RECORD_SIZE)
            return -1;
        byte[] window = file.read(lowest, (int) (dataEnd - lowest));
        for (long at = dataEnd - END_RECORD_SIZE; at >= lowest; at--) {
            int i = (int) (at - lowest);
            if (Le.get32(window, i) != END_SIGNATURE)
                continue;
            long commentEnd = at + END_RECORD_SIZE + Le.get16(window, i + COMMENT_LENGTH_OFFSET);
            if (commentEnd >= dataEnd && commentEnd <= length)
                return at;
        }
        return -1;
    }

    public static int commentLength(Blob file, long record) {
        return Le.get16(file.read(record + COMMENT_LENGTH_OFFSET, 2), 0);
    }

    /** Where a zip64 end record stands right before the locator in front of record; -1 if none. */
    public static long zip64End(Blob file, long record) {
        if (record < ZIP64_LOCATOR_SIZE + ZIP64_END_SIZE)
            return -1;
        byte[] locator = file.read(record - ZIP64_LOCATOR_SIZE, ZIP64_LOCATOR_SIZE);
        if (Le.get32(locator, 0) != ZIP64_LOCATOR_SIGNATURE)
            return -1;
        long at = record - ZIP64_LOCATOR_SIZE - ZIP64_END_SIZE;
        byte[] end = file.read(at, ZIP64_END_SIZE);
        if (Le.get32(end, 0) != ZIP64_END_SIGNATURE || Le.get64(end, 4) != ZIP64_END_SIZE - 12)
            return -1;
        return at;
    }

    /**
     * The file offset at which the archive whose end record is at record begins, from its
     * central directory's size and offset as a reader takes them; -1 when they do not fit.
     */
    static long archiveStart(Blob file, long record) {
        byte[] r = file.read(record, END_RECORD_SIZE);
        long centralSize = Le.get32(r, CENTRAL_SIZE_OFFSET), centralStart = Le.get32(r, CENTRAL_START_OFFSET);
        long end = record;
        long z64 = zip64End(file, record);
        if (z64 >= 0) {
            byte[] e = file.read(z64, ZIP64_END_SIZE);
            centralSize = Le.get64(e, 40);
            centralStart = Le.get64(e, 48);
            end = z64;
        } else if (centralStart == ZIP64_MARK || centralSize == ZIP64_MARK) {
            return -1;
        }
        if (centralSize < 0 || centralStart < 0 || centralSize > end || centralStart > end - centralSize)
            return -1;
        return end - centralSize - centralStart;
    }
}
