package org.strix.kit.pe;

import org.strix.kit.KitFixture;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;
import org.junit.jupiter.api.Test;

/**
 * The rewriter on seeded random images: any number and order of sections, the resources in any
 * of them, the headers short of the section table, far behind it, reaching into the data or
 * lying behind it, and then cut short, flipped or made to loop. Each either reads and rebuilds
 * into a file that reads back with the same resources, or is refused with a message; none ends
 * in an exception. Through the command line, every outcome is an exit code and lines, never an
 * internal error.
 */
class PeLayoutPropertyTest extends KitFixture {
    static final int ROUNDS = 3000, COMMAND_LINE_EVERY = 60;
    static final long FILE_ALIGN = 0x200, SECTION_ALIGN = 0x1000;

    static long alignUp(long v, long a) {
        return (v + a - 1) / a * a;
    }

    static List<Resource> randomResources(Random rnd) {
        List<Resource> out = new ArrayList<>();
        int count = rnd.nextInt(12);
        for (int i = 0; i < count; i++) {
            Resource.Name type = rnd.nextInt(4) == 0 ? Resource.Name.of("T" + rnd.nextInt(3))
                    : Resource.Name.of(1 + rnd.nextInt(24));
            Resource.Name name = rnd.nextInt(4) == 0 ? Resource.Name.of("N" + rnd.nextInt(5))
                    : Resource.Name.of(1 + rnd.nextInt(300));
            byte[] data = new byte[rnd.nextInt(400)];
            rnd.nextBytes(data);
            Resource r = new Resource(type, name, rnd.nextInt(3) == 0 ? 0x409 : 0, 0, data);
            boolean duplicate = false;
            for (Resource o : out)
                duplicate |= o.type.same(type) && o.name.same(name) && o.language == r.language;
            if (!duplicate)
                out.add(r);
        }
        return out;
    }

    /** An image around the resources, as a linker might lay it out (or a hostile file claims). */
    static byte[] layOut(Random rnd, List<Resource> resources) {
        int count = 1 + rnd.nextInt(8);
        int rsrc = rnd.nextInt(count);
        int headerKind = rnd.nextInt(5);
        boolean reversed = rnd.nextBoolean();
        int turn = rnd.nextInt(count);
        int optionalSize = 224 + 8 * rnd.nextInt(16);
        long peAt = 0x40;
        long headersLength = 4 + 20 + optionalSize + 40L * count;
        long tableEnd = peAt + headersLength;
        long dataStart = alignUp(tableEnd, FILE_ALIGN), headersSize = dataStart;
        boolean headersLast = headerKind == 4;
        if (headersLast)
            dataStart = headersSize = FILE_ALIGN;
        if (headerKind == 1)
            headersSize = tableEnd - 8; // short of the section table
        else if (headerKind == 2)
            headersSize = dataStart += 4 * FILE_ALIGN; // a gap before the data
        else if (headerKind == 3)
            headersSize = dataStart + 2 * FILE_ALIGN; // into the sections' data
        int contentSize = PeWriter.resourceSection(resources, 0).length;
        long[] rawSize = new long[count], virtualSize = new long[count], flags = new long[count], va = new long[count],
                raw = new long[count];
        long next = SECTION_ALIGN;
        for (int i = 0; i < count; i++) {
            int choice = rnd.nextInt(256);
            rawSize[i] = i == rsrc ? alignUp(contentSize, FILE_ALIGN) : (choice & 0x3F) * FILE_ALIGN / 8;
            rawSize[i] = alignUp(rawSize[i], FILE_ALIGN);
            virtualSize[i] = i == rsrc ? contentSize : rawSize[i] + ((choice & 0x40) != 0 ? 0x80 : 0);
            flags[i] = 0x40000040L | ((choice & 0x80) != 0 ? 0x02000000L : 0);
            va[i] = next;
            next = alignUp(next + Math.max(Math.max(virtualSize[i], rawSize[i]), 1), SECTION_ALIGN);
        }
        long at = dataStart;
        for (int i = 0; i < count; i++) {
            int k = reversed ? count - 1 - i : i;
            int s = (k + turn) % count;
            raw[s] = rawSize[s] != 0 ? at : 0;
            at += rawSize[s];
        }
        if (headersLast)
            peAt = at;
        long tableAt = peAt + headersLength - 40L * count;
        byte[] b = new byte[(int) (headersLast ? peAt + headersLength : Math.max(at, tableEnd))];
        b[0] = 'M';
        b[1] = 'Z';
        Le.set32(b, 0x3C, peAt);
        int pe = (int) peAt;
        Le.set32(b, pe, 0x4550);
        Le.set16(b, pe + 4, 0x14C);
        Le.set16(b, pe + 4 + 2, count);
        Le.set16(b, pe + 4 + 16, optionalSize);
        Le.set16(b, pe + 4 + 18, 0x0102);
        int opt = pe + 24;
        Le.set16(b, opt, 0x10B);
        Le.set32(b, opt + 28, 0x400000);
        Le.set32(b, opt + 32, SECTION_ALIGN);
        Le.set32(b, opt + 36, FILE_ALIGN);
        Le.set32(b, opt + 56, next);
        Le.set32(b, opt + 60, headersSize);
        Le.set16(b, opt + 68, 2);
        Le.set32(b, opt + 92, 16);
        int directories = opt + 96;
        byte[] content = PeWriter.resourceSection(resources, va[rsrc]);
        Le.set32(b, directories + 2 * 8, va[rsrc]);
        Le.set32(b, directories + 2 * 8 + 4, content.length);
        if (rsrc + 1 < count) {
            Le.set32(b, directories + 5 * 8, va[rsrc + 1]);
            Le.set32(b, directories + 5 * 8 + 4, virtualSize[rsrc + 1]);
        }
        for (int i = 0; i < count; i++) {
            int h = (int) tableAt + 40 * i;
            b[h] = '.';
            b[h + 1] = (byte) (i == rsrc ? 'r' : 's');
            b[h + 2] = (byte) ('0' + i);
            Le.set32(b, h + 8, virtualSize[i]);
            Le.set32(b, h + 12, va[i]);
            Le.set32(b, h + 16, rawSize[i]);
            Le.set32(b, h + 20, raw[i]);
            Le.set32(b, h + 36, flags[i]);
            if (i == rsrc)
                System.arraycopy(content, 0, b, (int) raw[i], content.length);
            else if (rawSize[i] != 0)
                Arrays.fill(b, (int) raw[i], (int) (raw[i] + rawSize[i]), (byte) (0x30 + i));
        }
        return b;
    }

    /** The image damaged one of several ways, or left whole. */
    static byte[] mutate(Random rnd, byte[] image) {
        byte[] b = image.clone();
        switch (rnd.nextInt(6)) {
        case 0:
            return b;
        case 1: // cut short
            return Arrays.copyOf(b, rnd.nextInt(b.length + 1));
        case 2: // bytes flipped, most in the headers
            for (int n = 1 + rnd.nextInt(8); n > 0; n--) {
                int at = rnd.nextBoolean() ? rnd.nextInt(Math.min(b.length, 0x400)) : rnd.nextInt(b.length);
                b[at] ^= (byte) (1 << rnd.nextInt(8));
            }
            return b;
        case 3: // a directory entry pointed at the root or at its own directory: a loop
        case 4: {
            Pe pe;
            try {
                pe = Pe.read(b, b.length);
            } catch (Refusal r) {
                return b;
            }
            if (pe.resourceSection < 0)
                return b;
            int root = (int) pe.section(pe.resourceSection).rawPointer;
            int entries = Le.get16(b, root + 12) + Le.get16(b, root + 14);
            if (entries == 0)
                return b;
            int entry = root + 16 + 8 * rnd.nextInt(entries);
            long target = Le.get32(b, entry + 4);
            if ((target & 0x80000000L) != 0 && rnd.nextBoolean()) {
                int sub = root + (int) (target & 0x7FFFFFFFL);
                if (sub + 24 <= b.length && Le.get16(b, sub + 12) + Le.get16(b, sub + 14) > 0)
                    Le.set32(b, sub + 16 + 4, 0x80000000L | (rnd.nextBoolean() ? 0 : target & 0x7FFFFFFFL));
            } else {
                Le.set32(b, entry + 4, 0x80000000L);
            }
            return b;
        }
        default: // a random 32-bit field of the headers
            Le.set32(b, rnd.nextInt(Math.max(1, Math.min(b.length, 0x400) - 4)), rnd.nextInt());
            return b;
        }
    }

    static boolean sameResources(List<Resource> a, List<Resource> b) {
        if (a.size() != b.size())
            return false;
        for (Resource r : a) {
            Resource o = PeTest.find(b, r.type, r.name, r.language);
            if (o == null || !Arrays.equals(o.data, r.data))
                return false;
        }
        return true;
    }

    static boolean hasDuplicates(List<Resource> resources) {
        for (int i = 0; i < resources.size(); i++)
            for (int j = i + 1; j < resources.size(); j++) {
                Resource a = resources.get(i), c = resources.get(j);
                if (a.type.same(c.type) && a.name.same(c.name) && a.language == c.language)
                    return true;
            }
        return false;
    }

    @Test
    void everyLayoutRebuildsIntoOneThatReadsBackOrIsRefusedWithAMessage() {
        int rebuiltCount = 0, refusedCount = 0;
        for (int seed = 0; seed < ROUNDS; seed++) {
            Random rnd = new Random(seed);
            byte[] file = mutate(rnd, layOut(rnd, randomResources(rnd)));
            try {
                Pe pe;
                try {
                    pe = Pe.read(file, file.length);
                } catch (Refusal r) {
                    assertFalse(r.why().isEmpty(), "seed " + seed);
                    refusedCount++;
                    continue;
                }
                if (pe.resourceSection < 0 || hasDuplicates(pe.resources))
                    continue;
                byte[] rebuilt;
                try {
                    rebuilt = PeWriter.rebuild(pe, pe.resources);
                } catch (Refusal r) {
                    assertFalse(r.why().isEmpty(), "seed " + seed);
                    refusedCount++;
                    continue;
                }
                Pe again = Pe.read(rebuilt, rebuilt.length);
                assertTrue(sameResources(pe.resources, again.resources), "seed " + seed);
                rebuiltCount++;
            } catch (Refusal r) {
                fail("seed " + seed + ": the rebuilt file does not read back: " + r.why());
            } catch (RuntimeException e) {
                throw new AssertionError("seed " + seed + ": " + e, e);
            }
        }
        // Both outcomes are met, or the generator has stopped making what it should.
        assertTrue(rebuiltCount > ROUNDS / 20, "rebuilt " + rebuiltCount);
        assertTrue(refusedCount > ROUNDS / 10, "refused " + refusedCount);
    }

    @Test
    void theCommandLineEndsEveryLayoutWithAnExitCodeAndLines() {
        writeText(path("app.ini"), "[launcher]\nmainClass = org.example.Main\n[splash]\n");
        for (int seed = 0; seed < ROUNDS; seed += COMMAND_LINE_EVERY) {
            Random rnd = new Random(seed);
            byte[] file = mutate(rnd, layOut(rnd, randomResources(rnd)));
            writeBytes(path("base.exe"), file);
            for (String[] args : new String[][] {{"show", path("base.exe")},
                {"build", path("app.ini"), "-o", path("out.exe"), "--base", path("base.exe")}}) {
                CliResult r = runCli(args);
                String label = "seed " + seed + " " + args[0] + r;
                assertFalse(r.err.contains("internal error"), label);
                assertTrue(r.code == 0 || (r.code == 1 && !r.err.isEmpty()), label);
            }
            if (exists(path("out.exe"))) {
                byte[] out = readBytes(path("out.exe"));
                try {
                    assertNotNull(Pe.read(out, out.length));
                } catch (Refusal r) {
                    fail("seed " + seed + ": the output does not read back: " + r.why());
                }
                writeBytes(path("out.exe"), new byte[0]);
                assertEquals(0, new java.io.File(path("out.exe")).delete() ? 0 : 1);
            }
        }
    }
}
