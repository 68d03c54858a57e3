package org.strix.kit;

import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/** What a launcher build is made of, as the INI names it. */
final class Config {
    /** A message is loaded into a buffer of this size; the version texts keep to the same limit. */
    static final int MESSAGE_CAPACITY = 2048;
    static final int MAX_TEXT_UNITS = MESSAGE_CAPACITY - 1;

    /** Items and messages by id, defaults filled in. */
    final TreeMap<Integer, String> texts = new TreeMap<>();
    final Map<Integer, Integer> itemLines = new TreeMap<>();
    /** Every item key written, empty or not. */
    final Map<Integer, Integer> writtenItems = new TreeMap<>();
    int launcherLine;
    boolean hasSplash;
    final List<Problem> warnings = new ArrayList<>();
    String bitmapPath = "", iconPath = "";
    int bitmapLine, iconLine;
    /** [splash] bitmap125 ... bitmap300 by their percent. */
    final TreeMap<Integer, String> scaledBitmapPaths = new TreeMap<>();
    final Map<Integer, Integer> scaledBitmapLines = new TreeMap<>();
    boolean hasVersion;
    VersionInfo version = new VersionInfo();
    /** With a [manifest] section the base's manifest is replaced (or removed); without, kept. */
    boolean hasManifest;
    Manifest manifest = new Manifest();
    /** [launcher] jar: empty keeps the base's jar, if it holds one. */
    String jarPath = "";
    int jarLine;
    /** [launcher] console: -1 when not said. */
    int console = -1;
    int consoleLine;

    /** The longest text a row holds: its buffer less the terminator. */
    static int rowTextLimit(int capacity) {
        return capacity - 1;
    }

    static ConfigTable.Item itemRow(int id) {
        for (ConfigTable.Item row : ConfigTable.ITEMS)
            if (row.id == id)
                return row;
        return null;
    }

    static ConfigTable.Message messageRow(int id) {
        for (ConfigTable.Message row : ConfigTable.MESSAGES)
            if (row.id == id)
                return row;
        return null;
    }

    int lineOf(int id) {
        Integer line = itemLines.get(id);
        return line == null ? 0 : line;
    }
}
