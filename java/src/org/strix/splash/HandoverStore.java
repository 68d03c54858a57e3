package org.strix.splash;

import java.io.IOException;
import java.io.InputStream;
import java.nio.ByteBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.UserPrincipal;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Pattern;

/**
 * The folder in which second starts of the application leave their
 * arguments, as the launcher lays it out: one file per start, named by 16
 * hexadecimal digits of its stamp (a Windows system time, rising from start
 * to start) and {@code .start}; a record holds the magic, the working
 * directory and the arguments, each in UTF-8 and followed by a zero byte.
 * Files being written are named {@code .part} and are not looked at.
 *
 * <p>Only files owned by the folder's owner are read: the launcher makes the
 * folder private to its user, and anything else in it was not made by one of
 * the user's launchers. A record is removed before it is handed on, so it is
 * taken once.
 */
final class HandoverStore {
    static final String MAGIC = "strix-second-start-1";
    static final int KEEP_COUNT = 64;
    static final long KEEP_MILLIS = 2 * 60 * 1000L;
    // The working directory and 32,767 UTF-16 units of arguments, each unit
    // at most three UTF-8 bytes, fit with room to spare.
    static final int RECORD_LIMIT = 256 * 1024;
    private static final Pattern NAME = Pattern.compile("[0-9a-f]{16}\\.start");
    // Windows system times count 100 ns from 1601; Java's, milliseconds from 1970.
    private static final long EPOCH_OFFSET_MILLIS = 11644473600000L;
    private static final long TICKS_PER_MILLI = 10000L;
    // Names that could not be removed, so they are not taken twice; and names
    // of strangers, so they are not looked at again. Both are forgotten once
    // the file is gone.
    private static final int MEMORY_LIMIT = 4096;

    /** One second start: what its {@code main} would have been given, and where it started. */
    static final class Record {
        final long stamp;
        final String[] arguments;
        final String workingDirectory;

        Record(long stamp, String[] arguments, String workingDirectory) {
            this.stamp = stamp;
            this.arguments = arguments;
            this.workingDirectory = workingDirectory;
        }
    }

    /**
     * The mark of a listening application, named {@link #LISTENER_NAME}: the
     * magic, this process's id and its creation time (milliseconds since
     * 1970), each in decimal and followed by a zero byte. A second start
     * counts on a listener only while the marked process runs; without one
     * it also brings the window up, or says that the application shows none.
     */
    static final String LISTENER_NAME = "listener";
    static final String LISTENER_MAGIC = "strix-listener-1";
    private static final String LISTENER_PART = "listener.tmp";

    private final Path folder;
    private final Set<String> passedOver = new HashSet<>();

    HandoverStore(Path folder) {
        this.folder = folder;
    }

    Path folder() {
        return folder;
    }

    /** The stamp's time; a stamp is unsigned, so one of 2^63 or more is far ahead. */
    static long stampMillis(long stamp) {
        return Long.divideUnsigned(stamp, TICKS_PER_MILLI) - EPOCH_OFFSET_MILLIS;
    }

    /**
     * Whether a record of the stamp is past delivering: older than the keep
     * time, or further ahead than it (no clock put back made that one; kept,
     * it would stand after every later start).
     */
    static boolean outOfTime(long stamp, long nowMillis) {
        return Math.abs(nowMillis - stampMillis(stamp)) > KEEP_MILLIS;
    }

    private static long stampOf(String name) {
        return Long.parseUnsignedLong(name.substring(0, 16), 16);
    }

    static long stampOf(long millis) {
        return (millis + EPOCH_OFFSET_MILLIS) * TICKS_PER_MILLI;
    }

    /**
     * Marks the store as listened to by this process, written whole under
     * another name and then put in place. Nothing on a runtime that cannot
     * name its process (Java 8): second starts then still wait here, and
     * the launcher brings the window up as without a listener.
     */
    void markListening() {
        long[] process = ThisProcess.idAndStart();
        if (process == null) {
            return;
        }
        String text = LISTENER_MAGIC + "\0" + process[0] + "\0" + process[1] + "\0";
        Path part = folder.resolve(LISTENER_PART);
        try {
            Files.write(part, text.getBytes(StandardCharsets.US_ASCII));
            Files.move(part, folder.resolve(LISTENER_NAME), StandardCopyOption.REPLACE_EXISTING,
                    StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            // Without the mark the launcher shows the window as without a listener.
            remove(part);
        }
    }

    /** Takes the mark back: second starts are no longer listened to. */
    void unmarkListening() {
        remove(folder.resolve(LISTENER_NAME));
    }

    /**
     * Takes every waiting record that is still to be delivered, oldest
     * first: at most {@link #KEEP_COUNT} of the newest, none older than
     * {@link #KEEP_MILLIS}. The others are removed unread.
     */
    List<Record> takeWaiting(long nowMillis) throws IOException {
        UserPrincipal owner = Files.getOwner(folder);
        List<String> names = new ArrayList<>();
        Set<String> present = new HashSet<>();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
            for (Path entry : entries) {
                String name = entry.getFileName().toString();
                present.add(name);
                if (NAME.matcher(name).matches() && !passedOver.contains(name)) {
                    names.add(name);
                }
            }
        }
        passedOver.retainAll(present);
        // Fixed-width lower-case hex: the names sort as their stamps.
        Collections.sort(names);
        // Records out of time take no place among the newest.
        int inTime = 0;
        for (String name : names) {
            inTime += outOfTime(stampOf(name), nowMillis) ? 0 : 1;
        }
        List<Record> records = new ArrayList<>();
        for (String name : names) {
            long stamp = stampOf(name);
            // Oldest first: delivered while no more than KEEP_COUNT are left.
            boolean deliver = !outOfTime(stamp, nowMillis) && inTime-- <= KEEP_COUNT;
            Path file = folder.resolve(name);
            if (!ownedBy(file, owner)) {
                remember(name);
                continue;
            }
            byte[] bytes = deliver ? read(file) : null;
            if (!remove(file)) {
                remember(name);
            }
            Record record = bytes == null ? null : parse(stamp, bytes);
            if (record != null) {
                records.add(record);
            }
        }
        return records;
    }

    private void remember(String name) {
        if (passedOver.size() < MEMORY_LIMIT) {
            passedOver.add(name);
        }
    }

    private static boolean ownedBy(Path file, UserPrincipal owner) {
        try {
            BasicFileAttributes attributes =
                    Files.readAttributes(file, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            return attributes.isRegularFile()
                    && owner.equals(Files.getOwner(file, LinkOption.NOFOLLOW_LINKS));
        } catch (IOException e) {
            return false;
        }
    }

    private static byte[] read(Path file) {
        try (InputStream in = Files.newInputStream(file, LinkOption.NOFOLLOW_LINKS)) {
            byte[] buffer = new byte[RECORD_LIMIT + 1];
            int length = 0;
            for (int got; length < buffer.length
                    && (got = in.read(buffer, length, buffer.length - length)) > 0; ) {
                length += got;
            }
            return length > RECORD_LIMIT ? null : Arrays.copyOf(buffer, length);
        } catch (IOException e) {
            return null;
        }
    }

    private static boolean remove(Path file) {
        try {
            Files.delete(file);
            return true;
        } catch (NoSuchFileException e) {
            return true;
        } catch (IOException e) {
            return false;
        }
    }

    /** The record in bytes, or null when they are not one. */
    static Record parse(long stamp, byte[] bytes) {
        String text;
        try {
            CharsetDecoder decoder = StandardCharsets.UTF_8.newDecoder()
                    .onMalformedInput(CodingErrorAction.REPORT)
                    .onUnmappableCharacter(CodingErrorAction.REPORT);
            text = decoder.decode(ByteBuffer.wrap(bytes)).toString();
        } catch (CharacterCodingException e) {
            return null;
        }
        if (!text.endsWith("\0")) {
            return null;
        }
        String[] fields = text.substring(0, text.length() - 1).split("\0", -1);
        if (fields.length < 2 || !fields[0].equals(MAGIC)) {
            return null;
        }
        return new Record(stamp, Arrays.copyOfRange(fields, 2, fields.length), fields[1]);
    }
}
