package org.strix.kit.pe;

import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * A PE file's headers and resources, read from the bytes of its image (everything up to the
 * end of its last section); whatever follows the image is not needed and not read.
 */
public final class Pe {
    public static final int DOS_PE_OFFSET = 0x3C, PE_SIGNATURE_SIZE = 4, COFF_SECTION_COUNT = 2,
            COFF_SYMBOL_TABLE = 8, COFF_SYMBOL_COUNT = 12, COFF_OPTIONAL_SIZE = 16,
            COFF_HEADER_SIZE = 20, OPT_MAGIC = 0, OPT_INITIALIZED_DATA_SIZE = 8,
            OPT_SUBSYSTEM = 68, OPT_SECTION_ALIGNMENT = 32, OPT_FILE_ALIGNMENT = 36,
            OPT_IMAGE_SIZE = 56, OPT_HEADERS_SIZE = 60, OPT_CHECKSUM = 64,
            OPT_FIXED_SIZE_PE32 = 96, OPT_FIXED_SIZE_PE32_PLUS = 112, OPT_MAGIC_PE32 = 0x10B,
            OPT_MAGIC_PE32_PLUS = 0x20B, DATA_DIRECTORY_SIZE = 8, SECTION_HEADER_SIZE = 40,
            SEC_VIRTUAL_SIZE = 8, SEC_VIRTUAL_ADDRESS = 12, SEC_RAW_SIZE = 16,
            SEC_RAW_POINTER = 20, SEC_CHARACTERISTICS = 36, SUBSYSTEM_WINDOWS_CUI = 3;
    static final int DIR_RESOURCE = 2, DIR_SECURITY = 4, DIR_RELOCATION = 5;
    private static final long RES_IS_NAME = 0x80000000L, RES_OFFSET_MASK = 0x7FFFFFFFL;
    private static final int RES_DIRECTORY_SIZE = 16, RES_NAMED_COUNT = 12, RES_ID_COUNT = 14,
            RES_ENTRY_SIZE = 8, RES_DATA_ENTRY_SIZE = 16;
    /** More than any real file has; bounds the work on a hostile one. */
    private static final int MAX_RESOURCES = 65536;
    /** Names and data copied may add up to twice the section and this much more. */
    private static final long MIN_COPY_LIMIT = 65536;
    private static final String TRUNCATED = "the file ends inside its headers";

    /** The bytes read: the image, or all of a file shorter than its headers claim. */
    final byte[] bytes;
    /** The whole file's size, which the range checks use. */
    final long fileSize;
    public int peOffset, optionalOffset, sectionTable, sectionCount, directoryOffset, directoryCount;
    boolean plus;
    public int resourceSection = -1;
    public final List<Resource> resources = new ArrayList<>();

    private Pe(byte[] bytes, long fileSize) {
        this.bytes = bytes;
        this.fileSize = fileSize;
    }

    static final class Section {
        final long virtualSize, virtualAddress, rawSize, rawPointer, characteristics;

        Section(byte[] b, int at) {
            virtualSize = Le.get32(b, at + SEC_VIRTUAL_SIZE);
            virtualAddress = Le.get32(b, at + SEC_VIRTUAL_ADDRESS);
            rawSize = Le.get32(b, at + SEC_RAW_SIZE);
            rawPointer = Le.get32(b, at + SEC_RAW_POINTER);
            characteristics = Le.get32(b, at + SEC_CHARACTERISTICS);
        }

        long span() {
            return Math.max(virtualSize, rawSize);
        }
    }

    Section section(int index) {
        return new Section(bytes, sectionTable + index * SECTION_HEADER_SIZE);
    }

    /** A data directory's address and size (0, 0 beyond the count). */
    long[] directory(int index) {
        if (index >= directoryCount)
            return new long[] {0, 0};
        int at = directoryOffset + index * DATA_DIRECTORY_SIZE;
        return new long[] {Le.get32(bytes, at), Le.get32(bytes, at + 4)};
    }

    public boolean isConsole() {
        return Le.get16(bytes, optionalOffset + OPT_SUBSYSTEM) == SUBSYSTEM_WINDOWS_CUI;
    }

    /** Whether a file's first bytes are a DOS stub's signature: both letters, as the loader wants them. */
    public static boolean startsWithMz(byte[] head) {
        return head.length >= 2 && head[0] == 'M' && head[1] == 'Z';
    }

    /**
     * How many of a file's first bytes hold its headers and its sections' data: what
     * {@link #read} needs of it. head is the start of the file (at least 4 KiB when it has them).
     */
    static long imageExtent(byte[] head, long fileSize) {
        long need = Math.min(fileSize, head.length);
        if (head.length < 64 || !startsWithMz(head))
            return need;
        long pe = Le.get32(head, DOS_PE_OFFSET);
        if (pe + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE > head.length)
            return Math.min(fileSize, Math.max(need, pe + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE));
        int coff = (int) pe + PE_SIGNATURE_SIZE;
        long count = Le.get16(head, coff + COFF_SECTION_COUNT);
        long table = pe + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE + Le.get16(head, coff + COFF_OPTIONAL_SIZE);
        long headersEnd = table + count * SECTION_HEADER_SIZE;
        if (headersEnd > head.length)
            return Math.min(fileSize, Math.max(need, headersEnd));
        long end = headersEnd;
        for (int i = 0; i < count; i++) {
            long raw = Le.get32(head, (int) table + i * SECTION_HEADER_SIZE + SEC_RAW_SIZE);
            long pointer = Le.get32(head, (int) table + i * SECTION_HEADER_SIZE + SEC_RAW_POINTER);
            if (raw != 0 && pointer + raw <= fileSize)
                end = Math.max(end, pointer + raw);
        }
        return Math.min(fileSize, Math.max(need, end));
    }

    private static final class TreeReader {
        final byte[] file;
        final int sectionStart;
        final long sectionSize, sectionRva;
        final List<Resource> out;
        final Set<Long> visited = new HashSet<>();
        long bytesCopied;
        final long copyLimit;
        String why;

        TreeReader(byte[] file, int sectionStart, long sectionSize, long sectionRva, List<Resource> out) {
            this.file = file;
            this.sectionStart = sectionStart;
            this.sectionSize = sectionSize;
            this.sectionRva = sectionRva;
            this.out = out;
            this.copyLimit = 2 * sectionSize + MIN_COPY_LIMIT;
        }

        boolean firstVisit(long offset) {
            if (visited.add(offset))
                return true;
            why = "a resource directory or data entry is reached twice";
            return false;
        }

        boolean countCopy(long n) {
            bytesCopied += n;
            if (bytesCopied <= copyLimit)
                return true;
            why = "the resources' names and data add up to more than the resource section holds";
            return false;
        }

        Resource.Name readName(long field) {
            if ((field & RES_IS_NAME) == 0) {
                if (field > 0xFFFF) {
                    why = "resource id " + field + " is out of range";
                    return null;
                }
                return Resource.Name.of((int) field);
            }
            long offset = field & RES_OFFSET_MASK;
            if (!Le.inRange(sectionSize, offset, 2)) {
                why = "a resource name lies outside the resource section";
                return null;
            }
            int length = Le.get16(file, (int) (sectionStart + offset));
            if (!Le.inRange(sectionSize, offset + 2, (long) length * 2) || length == 0) {
                why = "a resource name lies outside the resource section";
                return null;
            }
            if (!countCopy(2 + (long) length * 2))
                return null;
            char[] name = new char[length];
            for (int i = 0; i < length; i++)
                name[i] = (char) Le.get16(file, (int) (sectionStart + offset + 2 + i * 2L));
            return Resource.Name.of(new String(name));
        }

        boolean readDirectory(long offset, int level, Resource path) {
            if (!Le.inRange(sectionSize, offset, RES_DIRECTORY_SIZE)) {
                why = "a resource directory lies outside the resource section";
                return false;
            }
            if (!firstVisit(offset))
                return false;
            int d = (int) (sectionStart + offset);
            long count = Le.get16(file, d + RES_NAMED_COUNT) + (long) Le.get16(file, d + RES_ID_COUNT);
            if (!Le.inRange(sectionSize, offset + RES_DIRECTORY_SIZE, count * RES_ENTRY_SIZE)) {
                why = "a resource directory's entries lie outside the resource section";
                return false;
            }
            for (int i = 0; i < count; i++) {
                int e = d + RES_DIRECTORY_SIZE + i * RES_ENTRY_SIZE;
                long nameField = Le.get32(file, e), target = Le.get32(file, e + 4);
                Resource.Name name = readName(nameField);
                if (name == null)
                    return false;
                boolean isDirectory = (target & RES_IS_NAME) != 0;
                // Types, names, languages: three levels, so a loop ends here too.
                if (isDirectory != (level < 2)) {
                    why = "the resource tree is not three levels deep";
                    return false;
                }
                if (level == 0)
                    path.type = name;
                else if (level == 1)
                    path.name = name;
                if (isDirectory) {
                    if (!readDirectory(target & RES_OFFSET_MASK, level + 1, path))
                        return false;
                    continue;
                }
                if (name.isText()) {
                    why = "a resource language is a name";
                    return false;
                }
                path.language = name.id;
                if (!readData(target, path))
                    return false;
            }
            return true;
        }

        /** The data entry at target, of the resource path names, copied out. */
        private boolean readData(long target, Resource path) {
            if (!Le.inRange(sectionSize, target, RES_DATA_ENTRY_SIZE)) {
                why = "a resource data entry lies outside the resource section";
                return false;
            }
            if (!firstVisit(target))
                return false;
            int entry = (int) (sectionStart + target);
            long rva = Le.get32(file, entry), size = Le.get32(file, entry + 4);
            path.codePage = Le.get32(file, entry + 8);
            if (rva < sectionRva || !Le.inRange(sectionSize, rva - sectionRva, size)) {
                why = "the data of resource " + path.type + "/" + path.name
                        + " lies outside the resource section";
                return false;
            }
            if (!countCopy(size))
                return false;
            if (out.size() >= MAX_RESOURCES) {
                why = "too many resources";
                return false;
            }
            int data = (int) (sectionStart + (rva - sectionRva));
            byte[] copy = new byte[(int) size];
            System.arraycopy(file, data, copy, 0, (int) size);
            out.add(new Resource(path.type, path.name, path.language, path.codePage, copy));
            return true;
        }
    }

    /** Checks the headers and the resource tree of the file whose image is b; throws with the reason. */
    public static Pe read(byte[] b, long fileSize) throws Refusal {
        Pe pe = new Pe(b, fileSize);
        readHeaders(pe);
        checkSections(pe);
        long rsrcRva = pe.directory(DIR_RESOURCE)[0];
        if (rsrcRva == 0)
            return pe;
        readResources(pe, rsrcRva);
        return pe;
    }

    /** The DOS, PE and COFF headers and the optional header's sizes, checked against the file. */
    private static void readHeaders(Pe pe) throws Refusal {
        byte[] b = pe.bytes;
        long fileSize = pe.fileSize;
        if (fileSize < 64 || !startsWithMz(b))
            throw new Refusal("not a Windows executable (no MZ header)");
        pe.peOffset = (int) Math.min(Integer.MAX_VALUE, Le.get32(b, DOS_PE_OFFSET));
        long peOffset = Le.get32(b, DOS_PE_OFFSET);
        if (!Le.inRange(fileSize, peOffset, PE_SIGNATURE_SIZE + COFF_HEADER_SIZE)
                || Le.get32(b, (int) peOffset) != 0x00004550L)
            throw new Refusal("not a PE file (no PE signature)");
        int coff = pe.peOffset + PE_SIGNATURE_SIZE;
        pe.sectionCount = Le.get16(b, coff + COFF_SECTION_COUNT);
        int optionalSize = Le.get16(b, coff + COFF_OPTIONAL_SIZE);
        pe.optionalOffset = pe.peOffset + PE_SIGNATURE_SIZE + COFF_HEADER_SIZE;
        if (!Le.inRange(fileSize, pe.optionalOffset, optionalSize) || optionalSize < 2)
            throw new Refusal(TRUNCATED);
        int magic = Le.get16(b, pe.optionalOffset + OPT_MAGIC);
        if (magic != OPT_MAGIC_PE32 && magic != OPT_MAGIC_PE32_PLUS)
            throw new Refusal("unknown optional header kind");
        pe.plus = magic == OPT_MAGIC_PE32_PLUS;
        int fixedSize = pe.plus ? OPT_FIXED_SIZE_PE32_PLUS : OPT_FIXED_SIZE_PE32;
        if (optionalSize < fixedSize)
            throw new Refusal("the optional header is too short");
        long directories = Le.get32(b, pe.optionalOffset + fixedSize - 4);
        if (directories > (optionalSize - fixedSize) / DATA_DIRECTORY_SIZE)
            throw new Refusal("more data directories than the optional header holds");
        pe.directoryCount = (int) directories;
        pe.directoryOffset = pe.optionalOffset + fixedSize;
        pe.sectionTable = pe.optionalOffset + optionalSize;
        if (pe.sectionCount == 0
                || !Le.inRange(fileSize, pe.sectionTable, (long) pe.sectionCount * SECTION_HEADER_SIZE))
            throw new Refusal(TRUNCATED);
    }

    /** The alignments, and the sections within the file, in address order. */
    private static void checkSections(Pe pe) throws Refusal {
        byte[] b = pe.bytes;
        long fileAlignment = Le.get32(b, pe.optionalOffset + OPT_FILE_ALIGNMENT);
        long sectionAlignment = Le.get32(b, pe.optionalOffset + OPT_SECTION_ALIGNMENT);
        if (fileAlignment < 512 || (fileAlignment & (fileAlignment - 1)) != 0
                || sectionAlignment < fileAlignment || (sectionAlignment & (sectionAlignment - 1)) != 0)
            throw new Refusal("unusual file or section alignment");
        long lastEnd = 0;
        for (int i = 0; i < pe.sectionCount; i++) {
            Section s = pe.section(i);
            if (s.rawSize != 0 && !Le.inRange(pe.fileSize, s.rawPointer, s.rawSize))
                throw new Refusal("section " + (i + 1) + " runs past the end of the file");
            if (s.virtualAddress < lastEnd)
                throw new Refusal("the sections are not in address order");
            if (s.span() > 0xFFFFFFFFL - s.virtualAddress)
                throw new Refusal("a section's size is out of range");
            lastEnd = s.virtualAddress + s.span();
        }
    }

    /** The resource section, which the directory's address begins, and its tree. */
    private static void readResources(Pe pe, long rsrcRva) throws Refusal {
        byte[] b = pe.bytes;
        for (int i = 0; i < pe.sectionCount; i++)
            if (pe.section(i).virtualAddress == rsrcRva)
                pe.resourceSection = i;
        if (pe.resourceSection < 0)
            throw new Refusal("the resource directory does not begin a section");
        Section s = pe.section(pe.resourceSection);
        // The headers are copied as they are into the rebuilt file, in front of the new
        // resources: they must lie within SizeOfHeaders, and that before the resources' data.
        long headersSize = Le.get32(b, pe.optionalOffset + OPT_HEADERS_SIZE);
        if ((long) pe.sectionTable + (long) pe.sectionCount * SECTION_HEADER_SIZE > headersSize)
            throw new Refusal("the section table ends behind the headers' stated size (SizeOfHeaders)");
        if (s.rawSize != 0 && headersSize > s.rawPointer)
            throw new Refusal("the headers (SizeOfHeaders) reach into the resource section's data");
        TreeReader t = new TreeReader(b, (int) s.rawPointer, s.rawSize, s.virtualAddress, pe.resources);
        Resource path = new Resource(Resource.Name.of(0), Resource.Name.of(0), 0, 0, null);
        if (!t.readDirectory(0, 0, path))
            throw new Refusal(t.why);
    }

    public static Resource find(List<Resource> resources, Resource.Name type, Resource.Name name) {
        for (Resource r : resources)
            if (r.type.same(type) && r.name.same(name))
                return r;
        return null;
    }

    public static void remove(List<Resource> resources, Resource.Name type, Resource.Name name) {
        resources.removeIf(r -> r.type.same(type) && r.name.same(name));
    }

    public static void removeType(List<Resource> resources, int type) {
        resources.removeIf(r -> !r.type.isText() && r.type.id == type);
    }
}
