package org.strix.kit.imports;

import java.util.HashMap;
import java.util.Locale;
import java.util.Map;

/**
 * The language names of a configuration's versionInfo and their Windows
 * language ids, the ones a version resource's translation names.
 */
final class Languages {
    private static final Map<String, Integer> IDS = new HashMap<>();

    static {
        add(0x0401, "ARABIC");
        add(0x0402, "BULGARIAN");
        add(0x0403, "CATALAN");
        add(0x0404, "CHINESE_TRADITIONAL");
        add(0x0405, "CZECH");
        add(0x0406, "DANISH");
        add(0x0407, "GERMAN");
        add(0x0408, "GREEK");
        add(0x0409, "ENGLISH_US", "ENGLISH");
        add(0x040A, "SPANISH_CASTILIAN", "SPANISH");
        add(0x040B, "FINNISH");
        add(0x040C, "FRENCH");
        add(0x040D, "HEBREW");
        add(0x040E, "HUNGARIAN");
        add(0x040F, "ICELANDIC");
        add(0x0410, "ITALIAN");
        add(0x0411, "JAPANESE");
        add(0x0412, "KOREAN");
        add(0x0413, "DUTCH");
        add(0x0414, "NORWEGIAN_BOKMAL");
        add(0x0415, "POLISH");
        add(0x0416, "PORTUGUESE_BRAZIL");
        add(0x0417, "RHAETO_ROMANIC");
        add(0x0418, "ROMANIAN");
        add(0x0419, "RUSSIAN");
        add(0x041A, "SERBO_CROATIAN_LATIN", "CROATIAN");
        add(0x041B, "SLOVAK");
        add(0x041C, "ALBANIAN");
        add(0x041D, "SWEDISH");
        add(0x041E, "THAI");
        add(0x041F, "TURKISH");
        add(0x0420, "URDU");
        add(0x0421, "BAHASA");
        add(0x0804, "CHINESE_SIMPLIFIED");
        add(0x0807, "GERMAN_SWISS");
        add(0x0809, "ENGLISH_UK");
        add(0x080A, "SPANISH_MEXICO");
        add(0x080C, "FRENCH_BELGIAN");
        add(0x0810, "ITALIAN_SWISS");
        add(0x0813, "DUTCH_BELGIAN");
        add(0x0814, "NORWEGIAN_NYNORSK");
        add(0x0816, "PORTUGUESE_PORTUGAL", "PORTUGUESE");
        add(0x081A, "SERBO_CROATIAN_CYRILLIC");
        add(0x0C0C, "FRENCH_CANADIAN");
        add(0x100C, "FRENCH_SWISS");
    }

    private Languages() {
    }

    private static void add(int id, String... names) {
        for (String name : names)
            IDS.put(name, id);
    }

    /** The four hexadecimal digits of the language, or null for a name not known. */
    static String id(String name) {
        String key = name.strip().toUpperCase(Locale.ROOT).replace(' ', '_').replace('-', '_');
        if (key.matches("(0X)?[0-9A-F]{4}"))
            return key.substring(key.length() - 4).toLowerCase(Locale.ROOT);
        Integer id = IDS.get(key);
        return id == null ? null : String.format(Locale.ROOT, "%04x", id);
    }
}
