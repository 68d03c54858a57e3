package org.strix.splash;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class SplashTest {
    @TempDir
    Path folder;
    private Path file;
    private String savedEncoding;
    private final ByteArrayOutputStream errors = new ByteArrayOutputStream();
    private PrintStream savedErr;

    @BeforeEach
    void useFreshFile() throws IOException {
        file = Files.createFile(folder.resolve("comm.tmp"));
        System.setProperty(Splash.PROPERTY, file.toString());
        savedEncoding = System.getProperty("sun.jnu.encoding");
        System.setProperty("sun.jnu.encoding", "windows-1252");
        savedErr = System.err;
        System.setErr(new PrintStream(errors, true, StandardCharsets.UTF_8));
    }

    @AfterEach
    void restore() {
        System.clearProperty(Splash.PROPERTY);
        System.clearProperty(Splash.ENCODING_PROPERTY);
        System.clearProperty(Splash.EXE_PATH_PROPERTY);
        if (savedEncoding == null) {
            System.clearProperty("sun.jnu.encoding");
        } else {
            System.setProperty("sun.jnu.encoding", savedEncoding);
        }
        System.setErr(savedErr);
    }

    private byte[] contents() throws IOException {
        return Files.readAllBytes(file);
    }

    private static byte[] ascii(String text) {
        return text.getBytes(StandardCharsets.US_ASCII);
    }

    @Test
    void messagesInCallOrderAndNothingAfterQuit() throws IOException {
        assertTrue(Splash.available());
        Splash.status("Loading");
        Splash.status("");
        Splash.status(null);
        Splash.status("a|b\0c");
        Splash.quit();
        Splash.status("after");
        Splash.quit();
        assertArrayEquals(ascii("MLoading|M|M|Ma b c|Q|"), contents());
        assertEquals("", errors.toString(StandardCharsets.UTF_8));
    }

    @Test
    void withoutThePropertyNothingHappens() throws IOException {
        System.clearProperty(Splash.PROPERTY);
        assertFalse(Splash.available());
        Splash.status("x");
        Splash.quit();
        assertArrayEquals(new byte[0], contents());
        try (var entries = Files.list(folder)) {
            assertEquals(1, entries.count());
        }
    }

    @Test
    void textsInTheAnsiCodePageOrTheLaunchersEncoding() throws IOException {
        // {sun.jnu.encoding, strix.commEncoding, text, bytes}
        Object[][] cases = {
            {"windows-1252", null, "caf\u00e9 \u20ac \u4e2d", new byte[] {'c', 'a', 'f', (byte) 0xE9, ' ', (byte) 0x80, ' ', '?'}},
            {"windows-1252", "UTF-8", "\u00e9\u4e2d\ud83d\ude00", new byte[] {(byte) 0xC3, (byte) 0xA9, (byte) 0xE4, (byte) 0xB8, (byte) 0xAD, (byte) 0xF0, (byte) 0x9F, (byte) 0x98, (byte) 0x80}},
            {"windows-1252", "no-such-charset", "\u00e9", new byte[] {(byte) 0xE9}},
            // The second byte of this katakana is a '|', so it cannot be sent.
            {"Shift_JIS", null, "\u8868\u30dd", new byte[] {(byte) 0x95, 0x5C, ' '}},
        };
        byte[] expected = new byte[0];
        for (Object[] c : cases) {
            System.setProperty("sun.jnu.encoding", (String) c[0]);
            if (c[1] == null) {
                System.clearProperty(Splash.ENCODING_PROPERTY);
            } else {
                System.setProperty(Splash.ENCODING_PROPERTY, (String) c[1]);
            }
            Splash.status((String) c[2]);
            byte[] body = (byte[]) c[3];
            byte[] message = new byte[body.length + 2];
            message[0] = 'M';
            System.arraycopy(body, 0, message, 1, body.length);
            message[message.length - 1] = '|';
            expected = concat(expected, message);
        }
        assertArrayEquals(expected, contents());
    }

    @Test
    void statusTextIsCutAt2047BytesOnACharacterBoundary() throws IOException {
        String exact = "x".repeat(2047);
        Splash.status(exact);
        Splash.status(exact + "y");
        Splash.status("x".repeat(2046) + "\u00e9\u00e9");
        byte[] expected = concat(ascii("M" + exact + "|M" + exact + "|"),
                concat(ascii("M" + "x".repeat(2046)), new byte[] {(byte) 0xE9, '|'}));
        assertArrayEquals(expected, contents());
    }

    @Test
    void fileStaysWithin8191BytesAndQuitStillFits() throws IOException {
        // Status messages may fill 8189 bytes; the last two are the quit's.
        String text = "s".repeat(1000); // 1002 bytes a message: eight fit, 8016 bytes
        for (int i = 0; i < 10; i++) {
            Splash.status(text);
        }
        Splash.status("s".repeat(7)); // 8025
        Splash.status("s".repeat(200)); // would make 8227: dropped
        Splash.status("s".repeat(161)); // 8188
        Splash.status("s"); // would make 8191: dropped
        Splash.quit();
        byte[] all = contents();
        assertEquals(8190, all.length);
        assertArrayEquals(ascii("Q|"), Arrays.copyOfRange(all, all.length - 2, all.length));
        assertArrayEquals(ascii("M" + "s".repeat(161) + "|"),
                Arrays.copyOfRange(all, 8025, 8188));
        assertEquals("strix splash: the communication file is full; later status messages are dropped"
                + System.lineSeparator(), errors.toString(StandardCharsets.UTF_8));
    }

    @Test
    void whatTheFileHeldAlreadyCounts() throws IOException {
        Files.write(file, new byte[8100]);
        Splash.status("s".repeat(100));
        Splash.quit();
        assertEquals(8102, contents().length);
    }

    private static byte[] concat(byte[] a, byte[] b) {
        byte[] out = Arrays.copyOf(a, a.length + b.length);
        System.arraycopy(b, 0, out, a.length, b.length);
        return out;
    }

    @Test
    void exePathIsThePropertyAsPassedOrNull() {
        assertNull(Splash.exePath());
        System.setProperty(Splash.EXE_PATH_PROPERTY, "");
        assertNull(Splash.exePath());
        // Case and blanks as the launcher passed them; nothing is normalised.
        String path = "C:\\Program Files\\Kestrel Notes\\Kestrel.EXE";
        System.setProperty(Splash.EXE_PATH_PROPERTY, path);
        assertEquals(path, Splash.exePath());
        // Independent of the communication file.
        System.clearProperty(Splash.PROPERTY);
        assertEquals(path, Splash.exePath());
    }
}
