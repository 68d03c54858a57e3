package org.strix.kit.config;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/** What a launcher build is made of, as the INI names it. */
public final class Config {
    /** A message is loaded into a buffer of this size; the version texts keep to the same limit. */
    static final int MESSAGE_CAPACITY = 2048;
    public static final int MAX_TEXT_UNITS = MESSAGE_CAPACITY - 1;

    /** Items and messages by id, defaults filled in. */
    public final TreeMap<Integer, String> texts = new TreeMap<>();
    public final Map<Integer, Integer> itemLines = new TreeMap<>();
    /** Every item key written, empty or not. */
    public final Map<Integer, Integer> writtenItems = new TreeMap<>();
    public int launcherLine;
    boolean hasSplash;
    public final List<Problem> warnings = new ArrayList<>();
    public String bitmapPath = "", iconPath = "";
    public int bitmapLine, iconLine;
    /** [splash] bitmap125 ... bitmap300 by their percent. */
    public final TreeMap<Integer, String> scaledBitmapPaths = new TreeMap<>();
    public final Map<Integer, Integer> scaledBitmapLines = new TreeMap<>();
    public boolean hasVersion;
    public VersionInfo version = new VersionInfo();
    /** The line of each [version] key read, by its INI key. */
    public final Map<String, Integer> versionLines = new TreeMap<>();
    /** [package], which only `strix-kit package` acts on. */
    public final PackageSection packaging = new PackageSection();
    /** With a [manifest] section the base's manifest is replaced (or removed); without, kept. */
    public boolean hasManifest;
    public Manifest manifest = new Manifest();
    /** [launcher] jar: empty keeps the base's jar, if it holds one. */
    public String jarPath = "";
    public int jarLine;
    /** [launcher] console: -1 when not said. */
    public int console = -1;
    public int consoleLine;

    /** The longest text a row holds: its buffer less the terminator. */
    public static int rowTextLimit(int capacity) {
        return capacity - 1;
    }

    public static ConfigTable.Item itemRow(int id) {
        for (ConfigTable.Item row : ConfigTable.ITEMS)
            if (row.id == id)
                return row;
        return null;
    }

    public static ConfigTable.Message messageRow(int id) {
        for (ConfigTable.Message row : ConfigTable.MESSAGES)
            if (row.id == id)
                return row;
        return null;
    }

    /** Whether the launcher keeps its texts in UTF-8 (the manifest asks for it), else in Windows-1252. */
    public boolean textsInUtf8() {
        return manifest.utf8;
    }

    public int lineOf(int id) {
        Integer line = itemLines.get(id);
        return line == null ? 0 : line;
    }
}
