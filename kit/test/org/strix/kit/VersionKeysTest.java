package org.strix.kit;

import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import org.junit.jupiter.api.Test;

/** [version] language and trademarks: written where Explorer reads them and shown back. */
class VersionKeysTest extends KitFixture {
    static int indexOf(byte[] data, byte[] part) {
        outer:
        for (int i = 0; i + part.length <= data.length; i++) {
            for (int j = 0; j < part.length; j++)
                if (data[i + j] != part[j])
                    continue outer;
            return i;
        }
        return -1;
    }

    @Test
    void languageNamesTheTableAndTheTranslation() throws Refusal {
        writeText(path("v.ini"), "[launcher]\nmainClass = org.example.Main\n"
                + "[version]\nproductName = Kestrel\ntrademarks = Kestrel(TM)\nlanguage = 0C0a\n");
        CliResult r = runCli("build", path("v.ini"), "-o", path("v.exe"), "--base", base());
        assertEquals(0, r.code, r.toString());
        byte[] exe = readBytes(path("v.exe"));
        Resource version = Pe.find(Pe.read(exe, exe.length).resources, Resource.Name.of(Resource.RT_VERSION),
                Resource.Name.of(1));
        assertNotNull(version);
        byte[] table = "0c0a04b0\0".getBytes(StandardCharsets.UTF_16LE);
        assertTrue(indexOf(version.data, table) >= 0);
        // Translation: the language, then the Unicode code page.
        assertArrayEquals(new byte[] {0x0A, 0x0C, (byte) 0xB0, 0x04},
                Arrays.copyOfRange(version.data, version.data.length - 4, version.data.length));
        CliResult shown = runCli("show", path("v.exe"));
        assertTrue(shown.out.contains("\ntrademarks = Kestrel(TM)\nlanguage = 0c0a\n"), shown.out);

        for (String bad : new String[] {"409", "04090", "en-US"}) {
            writeText(path("bad.ini"), "[launcher]\nmainClass = org.example.Main\n[version]\nlanguage = " + bad + "\n");
            CliResult refused = runCli("build", path("bad.ini"), "-o", path("bad.exe"), "--base", base());
            assertEquals(2, refused.code, bad);
            assertTrue(refused.err.contains("four hexadecimal digits"), bad + refused);
        }
    }
}
