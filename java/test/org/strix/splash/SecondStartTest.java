package org.strix.splash;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.UserPrincipal;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.concurrent.BlockingQueue;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.stream.Collectors;
import java.util.stream.Stream;

import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

class SecondStartTest {
    @TempDir
    Path folder;
    private SecondStarts running;

    @AfterEach
    void stop() throws InterruptedException {
        if (running != null) {
            running.stop();
        }
        System.clearProperty(Splash.SECOND_STARTS_PROPERTY);
        System.clearProperty(Splash.RESTART_EXIT_CODE_PROPERTY);
        System.clearProperty(Splash.RESTART_COUNT_PROPERTY);
    }

    /** A record as the launcher writes it: every field followed by a zero byte. */
    static byte[] record(String workingDirectory, String... arguments) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        List<String> fields = new ArrayList<>();
        fields.add(HandoverStore.MAGIC);
        fields.add(workingDirectory);
        fields.addAll(Arrays.asList(arguments));
        for (String field : fields) {
            byte[] bytes = field.getBytes(StandardCharsets.UTF_8);
            out.write(bytes, 0, bytes.length);
            out.write(0);
        }
        return out.toByteArray();
    }

    private Path put(long stamp, String suffix, byte[] bytes) throws IOException {
        return Files.write(folder.resolve(String.format("%016x%s", stamp, suffix)), bytes);
    }

    private static String[] strings(String... values) {
        return values;
    }

    @Test
    void recordsParseAndStrangeBytesAreRefused() {
        HandoverStore.Record record =
                HandoverStore.parse(7, record("C:\\Users\\ann", "a b", "", "K\u00f6ln \u65e5\u672c"));
        assertArrayEquals(strings("a b", "", "K\u00f6ln \u65e5\u672c"), record.arguments);
        assertEquals("C:\\Users\\ann", record.workingDirectory);
        assertEquals(0, HandoverStore.parse(7, record("D:\\")).arguments.length);

        byte[] whole = record("D:\\", "x");
        byte[][] strangers = {
            {},
            Arrays.copyOf(whole, whole.length - 1),
            "strix-second-start-2\0D:\\\0x\0".getBytes(StandardCharsets.US_ASCII),
            "strix-second-start-1\0".getBytes(StandardCharsets.US_ASCII),
            {'s', 't', 'r', 'i', 'x', 0, (byte) 0xc3, 0},
        };
        for (byte[] stranger : strangers) {
            assertNull(HandoverStore.parse(7, stranger), Arrays.toString(stranger));
        }
        byte[] badUtf8 = record("D:\\", "x");
        badUtf8[badUtf8.length - 2] = (byte) 0xff;
        assertNull(HandoverStore.parse(7, badUtf8));
    }

    /**
     * Records the launcher wrote under Wine (a build with {@code [manifest] utf8 = 1}
     * and {@code allowVmPassthrough}), three second starts from a folder named
     * Документы: Greek and Chinese, a trailing backslash, an empty argument and
     * quotes; {@code -J-Xmx64m one}; none. They are named anew here, as fresh
     * stamps in the same order, since the launcher's own stamps are long past.
     */
    @Test
    void recordsTheLauncherMadeAreReadWhole() throws IOException {
        Path made = Paths.get(System.getProperty("splash.testData"), "handover");
        long stamp = HandoverStore.stampOf(System.currentTimeMillis());
        for (int i = 1; i <= 3; i++) {
            put(stamp + i, ".start", Files.readAllBytes(made.resolve(i + ".start")));
        }
        List<HandoverStore.Record> taken =
                new HandoverStore(folder).takeWaiting(System.currentTimeMillis());
        assertEquals(3, taken.size());
        String greekAndChinese = "\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                + "\u03ba\u03b1\u03b9 \u4e2d\u6587.txt";
        assertArrayEquals(strings(greekAndChinese, "C:\\Temp\\a b\\", "", "say \"hi\""),
                taken.get(0).arguments);
        assertArrayEquals(strings("one"), taken.get(1).arguments);
        assertArrayEquals(strings(), taken.get(2).arguments);
        String documents = "\\\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b";
        for (HandoverStore.Record record : taken) {
            assertTrue(record.workingDirectory.endsWith(documents), record.workingDirectory);
        }
    }

    @Test
    void recordsAreTakenOnceInTheOrderOfTheirStamps() throws IOException {
        long now = System.currentTimeMillis();
        long stamp = HandoverStore.stampOf(now);
        put(stamp + 2, ".start", record("C:\\", "third"));
        put(stamp, ".start", record("C:\\", "first"));
        put(stamp + 1, ".start", record("C:\\", "second"));
        put(stamp + 3, ".part", record("C:\\", "still being written"));
        Files.write(folder.resolve("notes.txt"), new byte[] {1});

        HandoverStore store = new HandoverStore(folder);
        List<String> seen = new ArrayList<>();
        for (HandoverStore.Record r : store.takeWaiting(now)) {
            seen.add(r.arguments[0]);
        }
        assertEquals(Arrays.asList("first", "second", "third"), seen);
        assertTrue(store.takeWaiting(now).isEmpty());
        List<String> left = new ArrayList<>();
        for (File f : folder.toFile().listFiles()) {
            left.add(f.getName());
        }
        left.sort(null);
        assertEquals(Arrays.asList(String.format("%016x.part", stamp + 3), "notes.txt"), left);
    }

    @Test
    void recordsStampedFurtherAheadThanTheKeepTimeAreRemovedUnread() throws IOException {
        long now = System.currentTimeMillis();
        // A clock put back a little: still delivered.
        long ahead = HandoverStore.stampOf(now + HandoverStore.KEEP_MILLIS);
        put(ahead, ".start", record("C:\\", "ahead"));
        long[] planted = {HandoverStore.stampOf(now + HandoverStore.KEEP_MILLIS + 1),
            0x7fffffffffffffffL, 0x8000000000000000L, -1L};
        for (long stamp : planted) {
            put(stamp, ".start", record("C:\\", "planted"));
        }
        List<HandoverStore.Record> taken = new HandoverStore(folder).takeWaiting(now);
        assertEquals(1, taken.size());
        assertEquals("ahead", taken.get(0).arguments[0]);
        assertEquals(0, folder.toFile().list().length);
        // Read as unsigned: 2^63 and more are far ahead, not before 1970.
        assertTrue(HandoverStore.stampMillis(0x8000000000000000L) > now);
        assertTrue(HandoverStore.stampMillis(-1L) > HandoverStore.stampMillis(0x8000000000000000L));
    }

    @Test
    void onlyTheNewest64AndNoneOlderThanTwoMinutesAreKept() throws IOException {
        long now = System.currentTimeMillis();
        long old = HandoverStore.stampOf(now - HandoverStore.KEEP_MILLIS - 1);
        put(old, ".start", record("C:\\", "too old"));
        long kept = HandoverStore.stampOf(now - HandoverStore.KEEP_MILLIS);
        for (int i = 0; i < HandoverStore.KEEP_COUNT + 3; i++) {
            put(kept + i, ".start", record("C:\\", Integer.toString(i)));
        }
        List<HandoverStore.Record> taken = new HandoverStore(folder).takeWaiting(now);
        assertEquals(HandoverStore.KEEP_COUNT, taken.size());
        assertEquals("3", taken.get(0).arguments[0]);
        assertEquals(Integer.toString(HandoverStore.KEEP_COUNT + 2),
                taken.get(taken.size() - 1).arguments[0]);
        assertEquals(0, folder.toFile().list().length);
    }

    @Test
    void aFileOfAnotherOwnerIsLeftUnread() throws IOException {
        UserPrincipal other;
        try {
            other = folder.getFileSystem().getUserPrincipalLookupService()
                    .lookupPrincipalByName("nobody");
        } catch (IOException | UnsupportedOperationException e) {
            return;
        }
        long now = System.currentTimeMillis();
        long stamp = HandoverStore.stampOf(now);
        Path planted = put(stamp, ".start", record("C:\\", "planted"));
        try {
            Files.setOwner(planted, other);
        } catch (IOException e) {
            // Changing an owner takes rights this run does not have.
            return;
        }
        put(stamp + 1, ".start", record("C:\\", "own"));
        HandoverStore store = new HandoverStore(folder);
        List<HandoverStore.Record> taken = store.takeWaiting(now);
        assertEquals(1, taken.size());
        assertEquals("own", taken.get(0).arguments[0]);
        assertTrue(Files.exists(planted));
        assertTrue(store.takeWaiting(now).isEmpty());
    }

    @Test
    void theListenerGetsEarlierAndLaterStartsOnItsOwnThread() throws Exception {
        long stamp = HandoverStore.stampOf(System.currentTimeMillis());
        put(stamp, ".start", record("C:\\work", "before", "the listener"));
        System.setProperty(Splash.SECOND_STARTS_PROPERTY, folder.toString());
        BlockingQueue<String> received = new LinkedBlockingQueue<>();
        running = new SecondStarts(new HandoverStore(folder));
        running.listen((arguments, workingDirectory) -> received.add(
                Thread.currentThread().getName() + "|" + workingDirectory + "|"
                        + String.join(",", arguments)));
        assertEquals("strix second starts|C:\\work|before,the listener",
                received.poll(10, TimeUnit.SECONDS));
        for (int i = 1; i <= 10; i++) {
            // Written as the launcher does: whole under another name, then renamed.
            Path part = put(stamp + i, ".part", record("D:\\", "n" + i));
            Files.move(part, folder.resolve(String.format("%016x.start", stamp + i)));
        }
        for (int i = 1; i <= 10; i++) {
            assertEquals("strix second starts|D:\\|n" + i, received.poll(10, TimeUnit.SECONDS));
        }
        assertNull(received.poll(300, TimeUnit.MILLISECONDS));
    }

    @Test
    void listeningMarksTheStoreWithThisProcessAndNullTakesTheMarkBack() throws Exception {
        // A mark left by an earlier application is replaced.
        Path mark = folder.resolve("listener");
        String earlier = String.join("\0", "strix-listener-1", "4", "1", "");
        Files.write(mark, earlier.getBytes(StandardCharsets.US_ASCII));
        running = new SecondStarts(new HandoverStore(folder));
        running.listen((arguments, workingDirectory) -> { });
        ProcessHandle self = ProcessHandle.current();
        String expected = "strix-listener-1\0" + self.pid() + "\0"
                + self.info().startInstant().get().toEpochMilli() + "\0";
        assertEquals(expected, new String(Files.readAllBytes(mark), StandardCharsets.US_ASCII));
        assertEquals(Arrays.asList(mark), list(folder));
        running.listen(null);
        assertEquals(Arrays.asList(), list(folder));
    }

    private static List<Path> list(Path folder) throws IOException {
        try (Stream<Path> entries = Files.list(folder)) {
            return entries.collect(Collectors.toList());
        }
    }

    @Test
    void withoutTheLaunchersFolderNothingHappens() {
        Splash.onSecondStart((arguments, workingDirectory) -> {
            throw new AssertionError("no second start without a launcher");
        });
    }

    @Test
    void restartCodesAndCountsAreReadStrictly() {
        String[][] codes = {{null, "0"}, {"", "0"}, {"42", "42"}, {"1", "1"}, {"255", "255"},
            {"0", "0"}, {"256", "0"}, {"-3", "0"}, {"4x", "0"}};
        for (String[] row : codes) {
            if (row[0] == null) {
                System.clearProperty(Splash.RESTART_EXIT_CODE_PROPERTY);
            } else {
                System.setProperty(Splash.RESTART_EXIT_CODE_PROPERTY, row[0]);
            }
            assertEquals(Integer.parseInt(row[1]), Splash.restartExitCode(), String.valueOf(row[0]));
        }
        System.clearProperty(Splash.RESTART_EXIT_CODE_PROPERTY);
        // Without the launcher's word, restart returns.
        Splash.restart();

        assertEquals(0, Splash.restartCount());
        System.setProperty(Splash.RESTART_COUNT_PROPERTY, "3");
        assertEquals(3, Splash.restartCount());
        System.setProperty(Splash.RESTART_COUNT_PROPERTY, "-1");
        assertEquals(0, Splash.restartCount());
    }

    @Test
    void restartEndsTheVmWithTheLaunchersCode() throws Exception {
        String java = Paths.get(System.getProperty("java.home"), "bin", "java").toString();
        String classPath = location(Splash.class) + File.pathSeparator
                + location(RestartingApplication.class);
        Process child = new ProcessBuilder(java, "-cp", classPath,
                "-Dstrix.restartExitCode=42", RestartingApplication.class.getName())
                .redirectErrorStream(true).start();
        assertTrue(child.waitFor(60, TimeUnit.SECONDS));
        assertEquals(42, child.exitValue());
    }

    private static String location(Class<?> type) throws Exception {
        return Paths.get(type.getProtectionDomain().getCodeSource().getLocation().toURI())
                .toString();
    }

    /** An application that asks for its restart at once. */
    public static final class RestartingApplication {
        public static void main(String[] arguments) {
            Splash.restart();
            System.exit(3);
        }
    }
}
