package org.strix.kit.ship;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;

/**
 * An MSI file read as what it is, a compound file: its header and the names in its directory.
 * Enough to tell that wixl wrote a whole installer and that a signing command added a
 * signature and kept the rest, without the PE checks a launcher gets.
 */
final class Msi {
    static final String SIGNATURE_STREAM = "\u0005DigitalSignature";
    private static final long MAGIC = 0xE11AB1A1E011CFD0L;
    private static final int HEADER_SIZE = 512, DIFAT_IN_HEADER = 109, ENTRY_SIZE = 128, NAME_BYTES = 64;
    private static final int END_OF_CHAIN = -2, FREE = -1;
    private static final int SHIFT_AT = 0x1E, FAT_COUNT_AT = 0x2C, DIRECTORY_AT = 0x30, DIFAT_START_AT = 0x44,
            DIFAT_COUNT_AT = 0x48, DIFAT_AT = 0x4C, NAME_LENGTH_AT = 0x40, TYPE_AT = 0x42;
    private static final int SMALL_SECTOR_SHIFT = 9, LARGE_SECTOR_SHIFT = 12;

    private Msi() {
    }

    /** Not a compound file, or one whose directory cannot be followed. */
    static final class Unreadable extends Exception {
        private static final long serialVersionUID = 1L;

        Unreadable(String why) {
            super(why, null, false, false);
        }
    }

    /** The names of the file's streams and storages. */
    static Set<String> names(Path file) throws Unreadable {
        try (FileChannel channel = FileChannel.open(file, StandardOpenOption.READ)) {
            return names(channel);
        } catch (IOException e) {
            throw new Unreadable("cannot read it: " + e.getMessage());
        }
    }

    private static ByteBuffer read(FileChannel channel, long at, int length) throws IOException, Unreadable {
        ByteBuffer b = ByteBuffer.allocate(length).order(ByteOrder.LITTLE_ENDIAN);
        while (b.hasRemaining())
            if (channel.read(b, at + b.position()) < 0)
                throw new Unreadable("it ends inside its own structure");
        return b.flip();
    }

    private static Set<String> names(FileChannel channel) throws IOException, Unreadable {
        long size = channel.size();
        if (size < HEADER_SIZE)
            throw new Unreadable("it is too short for an installer");
        ByteBuffer header = read(channel, 0, HEADER_SIZE);
        if (header.getLong(0) != MAGIC)
            throw new Unreadable("it is not a Windows Installer file (no compound-file header)");
        int shift = header.getShort(SHIFT_AT);
        if (shift != SMALL_SECTOR_SHIFT && shift != LARGE_SECTOR_SHIFT)
            throw new Unreadable("its sector size is not one an installer has");
        int sector = 1 << shift;
        long sectors = (size - HEADER_SIZE + sector - 1) / sector;
        List<Integer> fatSectors = fatSectors(channel, header, sector, sectors);
        Set<String> names = new HashSet<>();
        int at = header.getInt(DIRECTORY_AT);
        // A chain longer than the file has sectors loops.
        for (long steps = 0; at != END_OF_CHAIN; steps++) {
            if (at < 0 || at >= sectors || steps > sectors)
                throw new Unreadable("its directory cannot be followed");
            ByteBuffer dir = read(channel, HEADER_SIZE + (long) at * sector, sector);
            for (int e = 0; e + ENTRY_SIZE <= sector; e += ENTRY_SIZE) {
                int type = dir.get(e + TYPE_AT);
                int length = dir.getShort(e + NAME_LENGTH_AT);
                if (type == 0 || length < 2 || length > NAME_BYTES)
                    continue;
                byte[] name = new byte[length - 2];
                for (int i = 0; i < name.length; i++)
                    name[i] = dir.get(e + i);
                names.add(new String(name, StandardCharsets.UTF_16LE));
            }
            at = next(channel, fatSectors, sector, at);
        }
        return names;
    }

    private static List<Integer> fatSectors(FileChannel channel, ByteBuffer header, int sector, long sectors)
            throws IOException, Unreadable {
        int count = header.getInt(FAT_COUNT_AT);
        if (count < 0 || count > sectors)
            throw new Unreadable("its allocation table cannot be followed");
        List<Integer> fat = new ArrayList<>();
        for (int i = 0; i < DIFAT_IN_HEADER && fat.size() < count; i++)
            fat.add(header.getInt(DIFAT_AT + 4 * i));
        int difat = header.getInt(DIFAT_START_AT);
        int perSector = sector / 4 - 1;
        for (int steps = 0; fat.size() < count; steps++) {
            if (difat < 0 || difat >= sectors || steps > header.getInt(DIFAT_COUNT_AT) || steps > sectors)
                throw new Unreadable("its allocation table cannot be followed");
            ByteBuffer b = read(channel, HEADER_SIZE + (long) difat * sector, sector);
            for (int i = 0; i < perSector && fat.size() < count; i++)
                fat.add(b.getInt(4 * i));
            difat = b.getInt(4 * perSector);
        }
        return fat;
    }

    private static int next(FileChannel channel, List<Integer> fat, int sector, int at) throws IOException, Unreadable {
        int perSector = sector / 4;
        int index = at / perSector;
        if (index >= fat.size() || fat.get(index) < 0)
            throw new Unreadable("its directory cannot be followed");
        int next = read(channel, HEADER_SIZE + (long) fat.get(index) * sector + 4L * (at % perSector), 4).getInt(0);
        if (next == FREE)
            throw new Unreadable("its directory cannot be followed");
        return next;
    }
}
