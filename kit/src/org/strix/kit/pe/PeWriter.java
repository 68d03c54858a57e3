package org.strix.kit.pe;

import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import java.util.ArrayList;
import java.util.List;

/** A PE image with its resource section rebuilt; the sections behind it move, the headers follow. */
public final class PeWriter {
    private static final long RES_IS_NAME = 0x80000000L, RES_IS_DIRECTORY = 0x80000000L;
    private static final int RES_DIRECTORY_SIZE = 16, RES_ENTRY_SIZE = 8, RES_DATA_ENTRY_SIZE = 16;
    private static final long SCN_INITIALIZED_DATA = 0x40, SCN_DISCARDABLE = 0x02000000;

    private PeWriter() {
    }

    private static int compare(Resource a, Resource b) {
        if (!a.type.same(b.type))
            return a.type.compareTo(b.type);
        if (!a.name.same(b.name))
            return a.name.compareTo(b.name);
        return Integer.compare(a.language, b.language);
    }

    private static final class Run {
        final int begin, end;

        Run(int begin, int end) {
            this.begin = begin;
            this.end = end;
        }
    }

    /** The section's content for a section at rva: directories sorted as the loader's search expects. */
    static byte[] resourceSection(List<Resource> input, long rva) {
        List<Resource> sorted = new ArrayList<>(input);
        sorted.sort(PeWriter::compare); // stable
        List<Run> types = new ArrayList<>(), names = new ArrayList<>();
        addRuns(sorted, 0, sorted.size(), true, types);
        for (Run t : types)
            addRuns(sorted, t.begin, t.end, false, names);
        long rootSize = RES_DIRECTORY_SIZE + (long) RES_ENTRY_SIZE * types.size();
        long typeDirsSize = 0;
        for (Run t : types)
            typeDirsSize += RES_DIRECTORY_SIZE + (long) RES_ENTRY_SIZE * namesIn(names, t);
        long nameDirsSize = 0;
        for (Run n : names)
            nameDirsSize += RES_DIRECTORY_SIZE + (long) RES_ENTRY_SIZE * (n.end - n.begin);
        long entriesOffset = rootSize + typeDirsSize + nameDirsSize;
        long textOffset = entriesOffset + (long) RES_DATA_ENTRY_SIZE * sorted.size();

        ByteBuf texts = new ByteBuf();
        ByteBuf dirs = new ByteBuf();
        writeRoot(dirs, texts, sorted, types, names, rootSize, textOffset);
        writeTypeDirectories(dirs, texts, sorted, types, names, rootSize + typeDirsSize, textOffset);
        // Name directories, whose entries are languages.
        for (Run n : names) {
            dirHeader(dirs, 0, n.end - n.begin);
            for (int i = n.begin; i < n.end; i++) {
                dirs.put32(sorted.get(i).language);
                dirs.put32(entriesOffset + (long) RES_DATA_ENTRY_SIZE * i);
            }
        }
        return withData(dirs, texts, sorted, rva, textOffset);
    }

    /** The runs of sorted[begin, end) that share a type (byType) or a name. */
    private static void addRuns(List<Resource> sorted, int begin, int end, boolean byType, List<Run> into) {
        for (int i = begin; i < end;) {
            int j = i;
            while (j < end && (byType ? sorted.get(j).type.same(sorted.get(i).type)
                    : sorted.get(j).name.same(sorted.get(i).name)))
                j++;
            into.add(new Run(i, j));
            i = j;
        }
    }

    private static void writeRoot(ByteBuf dirs, ByteBuf texts, List<Resource> sorted, List<Run> types, List<Run> names,
            long rootSize, long textOffset) {
        int named = 0;
        for (Run t : types)
            named += sorted.get(t.begin).type.isText() ? 1 : 0;
        dirHeader(dirs, named, types.size() - named);
        long next = rootSize;
        for (Run t : types) {
            dirs.put32(nameField(sorted.get(t.begin).type, texts, textOffset));
            dirs.put32(next | RES_IS_DIRECTORY);
            next += RES_DIRECTORY_SIZE + (long) RES_ENTRY_SIZE * namesIn(names, t);
        }
    }

    /** One directory per type, whose entries are names; nextName: where the first name directory goes. */
    private static void writeTypeDirectories(ByteBuf dirs, ByteBuf texts, List<Resource> sorted, List<Run> types,
            List<Run> names, long nextName, long textOffset) {
        for (Run t : types) {
            int count = 0, namedNames = 0;
            for (Run n : names) {
                if (n.begin >= t.begin && n.end <= t.end) {
                    count++;
                    namedNames += sorted.get(n.begin).name.isText() ? 1 : 0;
                }
            }
            dirHeader(dirs, namedNames, count - namedNames);
            for (Run n : names) {
                if (n.begin < t.begin || n.end > t.end)
                    continue;
                dirs.put32(nameField(sorted.get(n.begin).name, texts, textOffset));
                dirs.put32(nextName | RES_IS_DIRECTORY);
                nextName += RES_DIRECTORY_SIZE + (long) RES_ENTRY_SIZE * (n.end - n.begin);
            }
        }
    }

    /** The directories, then the data entries, the name texts and the data, each piece 8-aligned. */
    private static byte[] withData(ByteBuf dirs, ByteBuf texts, List<Resource> sorted, long rva, long textOffset) {
        ByteBuf out = dirs;
        texts.padTo(8);
        long dataOffset = textOffset + texts.size();
        ByteBuf data = new ByteBuf();
        for (Resource r : sorted) {
            out.put32(rva + dataOffset + data.size());
            out.put32(r.data.length);
            out.put32(r.codePage);
            out.put32(0);
            data.add(r.data);
            data.padTo(8);
        }
        out.add(texts.raw(), 0, texts.size());
        out.add(data.raw(), 0, data.size());
        return out.toArray();
    }

    private static int namesIn(List<Run> names, Run t) {
        int count = 0;
        for (Run n : names)
            count += n.begin >= t.begin && n.end <= t.end ? 1 : 0;
        return count;
    }

    private static long nameField(Resource.Name n, ByteBuf texts, long textOffset) {
        if (!n.isText())
            return n.id;
        long at = textOffset + texts.size();
        texts.put16(n.text.length());
        for (int i = 0; i < n.text.length(); i++)
            texts.put16(n.text.charAt(i));
        return at | RES_IS_NAME;
    }

    private static void dirHeader(ByteBuf dirs, int named, int ids) {
        dirs.put32(0).put32(0).put32(0).put16(named).put16(ids);
    }

    /** The PE checksum's running sum of 16-bit words, fed in pieces; the field itself counts as zero. */
    static final class Checksum {
        private long sum;
        private long position;
        private int pendingLow = -1;
        private final long checksumOffset;

        Checksum(long checksumOffset) {
            this.checksumOffset = checksumOffset;
        }

        void update(byte[] b, int off, int len) {
            int i = 0;
            while (i < len) {
                long at = position;
                if (pendingLow < 0 && (at & 1) == 0) {
                    // Whole words before the field (or past it) are summed in a long and
                    // folded once, which gives what folding after every word gives.
                    long stop = at + (len - i);
                    if (checksumOffset + 4 > at && checksumOffset < stop)
                        stop = Math.max(at, checksumOffset & ~1L);
                    int words = (int) ((stop - at) / 2);
                    if (words > 0) {
                        long s = 0;
                        for (int k = off + i, w = 0; w < words; w++, k += 2)
                            s += (b[k] & 0xFF) | ((b[k + 1] & 0xFF) << 8);
                        add(s);
                        i += 2 * words;
                        position += 2L * words;
                        continue;
                    }
                }
                position++;
                int v = at >= checksumOffset && at < checksumOffset + 4 ? 0 : b[off + i] & 0xFF;
                if ((at & 1) == 0) {
                    pendingLow = v;
                } else {
                    add(pendingLow | (v << 8));
                    pendingLow = -1;
                }
                i++;
            }
        }

        private void add(long words) {
            sum += words;
            while ((sum >>> 16) != 0)
                sum = (sum & 0xFFFF) + (sum >>> 16);
        }

        long value() {
            long s = sum;
            if (pendingLow >= 0) {
                s += pendingLow;
                s = (s & 0xFFFF) + (s >>> 16);
            }
            s = (s & 0xFFFF) + (s >>> 16);
            return (s + position) & 0xFFFFFFFFL;
        }
    }

    /**
     * A copy of pe's image with its resource section rebuilt from resources, its checksum left
     * zero (the caller sets it over the whole file). The symbol table pointer is cleared, since
     * what follows the image goes.
     */
    public static byte[] rebuild(Pe pe, List<Resource> resources) throws Refusal {
        byte[] b = pe.bytes;
        Pe.Section rsrc = checkMovable(pe);
        int r = pe.resourceSection;
        long fileAlignment = Le.get32(b, pe.optionalOffset + Pe.OPT_FILE_ALIGNMENT);
        long sectionAlignment = Le.get32(b, pe.optionalOffset + Pe.OPT_SECTION_ALIGNMENT);
        byte[] section = resourceSection(resources, rsrc.virtualAddress);
        long contentSize = section.length;
        long newRaw = Le.alignUp(contentSize, fileAlignment);

        ByteBuf out = new ByteBuf((int) Math.min(Integer.MAX_VALUE - 8, rsrc.rawPointer + newRaw + 4096));
        out.add(b, 0, (int) rsrc.rawPointer);
        out.add(section);
        out.zeros((int) (newRaw - contentSize));

        Moved moved = new Moved(pe.sectionCount);
        moved.initializedDelta = (rsrc.characteristics & SCN_INITIALIZED_DATA) != 0 ? newRaw - rsrc.rawSize : 0;
        moved.nextVa = Le.alignUp(rsrc.virtualAddress + contentSize, sectionAlignment);
        moved.imageEnd = moved.nextVa;
        out.set32(header(pe, r, Pe.SEC_VIRTUAL_SIZE), contentSize);
        out.set32(header(pe, r, Pe.SEC_RAW_SIZE), newRaw);
        moveFollowing(pe, out, moved, fileAlignment, sectionAlignment);
        fixHeaders(pe, out, moved, contentSize);
        return out.toArray();
    }

    /** The resource section, when it and the sections after it can be rewritten and moved. */
    private static Pe.Section checkMovable(Pe pe) throws Refusal {
        byte[] b = pe.bytes;
        if (pe.resourceSection < 0)
            throw new Refusal("the base has no resource section");
        long relocRva = pe.directory(Pe.DIR_RELOCATION)[0];
        int r = pe.resourceSection;
        Pe.Section rsrc = pe.section(r);
        if (rsrc.rawSize == 0 || rsrc.rawPointer < Le.get32(b, pe.optionalOffset + Pe.OPT_HEADERS_SIZE))
            throw new Refusal("the resource section has no data in the file");
        for (int i = 0; i < r; i++) {
            Pe.Section s = pe.section(i);
            if (s.rawSize != 0 && s.rawPointer + s.rawSize > rsrc.rawPointer)
                throw new Refusal("section " + (i + 1) + " lies behind the resources in the file");
        }
        // Only sections nothing points into by address may move: the relocations and discardable ones.
        for (int i = r + 1; i < pe.sectionCount; i++) {
            Pe.Section s = pe.section(i);
            boolean holdsRelocations = relocRva != 0 && relocRva >= s.virtualAddress
                    && relocRva < s.virtualAddress + s.span();
            if (!holdsRelocations && (s.characteristics & SCN_DISCARDABLE) == 0)
                throw new Refusal("section " + (i + 1) + " follows the resources and cannot be moved");
        }
        return rsrc;
    }

    /** Where the sections after the resources went. */
    private static final class Moved {
        long initializedDelta;
        long nextVa;
        long imageEnd;
        /** By section index: how far its addresses moved. */
        final long[] shift;
        /** The number of section headers kept. */
        int kept;

        Moved(int sectionCount) {
            shift = new long[sectionCount];
        }
    }

    /** The sections after the resources, behind the new resources; debug sections named in the symbols dropped. */
    private static void moveFollowing(Pe pe, ByteBuf out, Moved moved, long fileAlignment, long sectionAlignment) {
        byte[] b = pe.bytes;
        int place = pe.resourceSection + 1; // where the next kept section's header goes
        for (int i = pe.resourceSection + 1; i < pe.sectionCount; i++) {
            Pe.Section s = pe.section(i);
            if (namedInSymbolStrings(pe, i) && !pointedInto(pe, s)) {
                // Its name lives in the COFF string table, which goes with the symbols: a
                // debug section no loader maps, dropped rather than left with a name that
                // points nowhere (binutils refuses such a file).
                if ((s.characteristics & SCN_INITIALIZED_DATA) != 0)
                    moved.initializedDelta -= s.rawSize;
                continue;
            }
            if (place != i)
                out.put(header(pe, place, 0), b, header(pe, i, 0), Pe.SECTION_HEADER_SIZE);
            moved.shift[i] = moved.nextVa - s.virtualAddress;
            out.set32(header(pe, place, Pe.SEC_VIRTUAL_ADDRESS), moved.nextVa);
            if (s.rawSize != 0) {
                out.set32(header(pe, place, Pe.SEC_RAW_POINTER), out.size());
                out.add(b, (int) s.rawPointer, (int) s.rawSize);
                out.resize((int) Le.alignUp(out.size(), fileAlignment));
            }
            moved.nextVa = Le.alignUp(moved.nextVa + s.span(), sectionAlignment);
            moved.imageEnd = moved.nextVa;
            place++;
        }
        for (int i = place; i < pe.sectionCount; i++)
            out.fill(header(pe, i, 0), Pe.SECTION_HEADER_SIZE, (byte) 0);
        moved.kept = place;
    }

    /** The headers after the move: counts, sizes, the data directories that followed, no signature, no symbols. */
    private static void fixHeaders(Pe pe, ByteBuf out, Moved moved, long contentSize) {
        out.set16(pe.peOffset + Pe.PE_SIGNATURE_SIZE + Pe.COFF_SECTION_COUNT, moved.kept);
        int opt = pe.optionalOffset;
        out.set32(opt + Pe.OPT_INITIALIZED_DATA_SIZE, out.get32(opt + Pe.OPT_INITIALIZED_DATA_SIZE) + moved.initializedDelta);
        out.set32(opt + Pe.OPT_IMAGE_SIZE, moved.imageEnd);
        // Data directories that pointed into a moved section follow it.
        for (int d = 0; d < pe.directoryCount; d++) {
            int entry = pe.directoryOffset + d * Pe.DATA_DIRECTORY_SIZE;
            long at = out.get32(entry);
            if (d == Pe.DIR_SECURITY || at == 0)
                continue;
            for (int i = pe.resourceSection + 1; i < pe.sectionCount; i++) {
                Pe.Section s = pe.section(i);
                if (at >= s.virtualAddress && at < s.virtualAddress + s.span())
                    out.set32(entry, at + moved.shift[i]);
            }
        }
        out.set32(pe.directoryOffset + Pe.DIR_RESOURCE * Pe.DATA_DIRECTORY_SIZE + 4, contentSize);
        if (pe.directoryCount > Pe.DIR_SECURITY) {
            out.set32(pe.directoryOffset + Pe.DIR_SECURITY * Pe.DATA_DIRECTORY_SIZE, 0);
            out.set32(pe.directoryOffset + Pe.DIR_SECURITY * Pe.DATA_DIRECTORY_SIZE + 4, 0);
        }
        // The symbol table pointer would point at what was dropped.
        out.set32(pe.peOffset + Pe.PE_SIGNATURE_SIZE + Pe.COFF_SYMBOL_TABLE, 0);
        out.set32(pe.peOffset + Pe.PE_SIGNATURE_SIZE + Pe.COFF_SYMBOL_COUNT, 0);
        out.set32(opt + Pe.OPT_CHECKSUM, 0);
    }

    /** Whether the section's name is "/N", an offset into the COFF string table. */
    private static boolean namedInSymbolStrings(Pe pe, int index) {
        int at = header(pe, index, 0);
        return pe.bytes[at] == '/' && pe.bytes[at + 1] >= '0' && pe.bytes[at + 1] <= '9';
    }

    /** Whether a data directory (the certificates aside, which hold file offsets) points into the section. */
    private static boolean pointedInto(Pe pe, Pe.Section s) {
        for (int d = 0; d < pe.directoryCount; d++) {
            long at = pe.directory(d)[0];
            if (d != Pe.DIR_SECURITY && at != 0 && at >= s.virtualAddress && at < s.virtualAddress + s.span())
                return true;
        }
        return false;
    }

    private static int header(Pe pe, int index, int field) {
        return pe.sectionTable + index * Pe.SECTION_HEADER_SIZE + field;
    }
}
