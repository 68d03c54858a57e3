package org.strix.kit.config;

import org.strix.kit.io.Utf;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Checks an INI document and turns it into a {@link Config}; every problem is added. */
public final class ConfigReader {
    private static final List<String> SECTIONS =
            Arrays.asList("launcher", "splash", "messages", "version", "manifest", "package");
    private static final List<String> SPLASH_KEYS = Arrays.asList("bitmap", "icon");
    private static final String CLASSPATH_HINT = "each entry is D (a folder), A (an archive), S (a folder whose .jar "
            + "and .zip files are added) or E (a variable), then 1 or 0, then the "
            + "path, ended by ';': A1.\\lib\\app.jar;S0.\\lib;";

    private final String baseDir;
    private final Config config = new Config();
    private final List<Problem> problems;

    private ConfigReader(String baseDir, List<Problem> problems) {
        this.baseDir = baseDir;
        this.problems = problems;
    }

    /** Reads doc; baseDir is where relative file names start. */
    public static Config read(List<Ini.Section> doc, String baseDir, List<Problem> problems) {
        ConfigReader reader = new ConfigReader(baseDir, problems);
        reader.readAll(doc);
        return reader.config;
    }

    static String joinPath(String dir, String path) {
        boolean absolute = !path.isEmpty() && (path.charAt(0) == '/' || path.charAt(0) == '\\'
                || (path.length() > 1 && path.charAt(1) == ':'));
        if (absolute || dir.isEmpty())
            return path;
        return dir + "/" + path;
    }

    private void readAll(List<Ini.Section> doc) {
        for (ConfigTable.Message row : ConfigTable.MESSAGES)
            config.texts.put(row.id, row.defaultText);
        // The code page the manifest asks for decides how texts are counted.
        for (Ini.Section section : doc)
            if (section.name.equals("manifest"))
                ManifestSection.read(section, config, problems);
        for (Ini.Section section : doc) {
            switch (section.name) {
                case "launcher":
                    readLauncher(section);
                    break;
                case "messages":
                    readMessages(section);
                    break;
                case "splash":
                    readSplash(section);
                    break;
                case "version":
                    VersionSection.read(section, config, problems);
                    break;
                case "manifest":
                    break;
                case "package":
                    config.packaging.read(section, problems);
                    break;
                default:
                    problems.add(new Problem(section.line, "unknown section [" + section.name
                            + "] (launcher, splash, messages, version, manifest, package)",
                            sectionHint(section.name)));
            }
        }
        checkWholeFile();
        if (!config.hasSplash)
            config.warnings.add(new Problem(0,
                    "no [splash] section: the launcher keeps the base's splash bitmap and icon",
                    "name your own (bitmap = splash.bmp, icon = app.ico), or write an empty "
                            + "[splash] to keep the base's on purpose",
                    true));
    }

    private static String sectionHint(String name) {
        String near = Suggest.nearest(name, SECTIONS);
        return near == null ? "" : "did you mean [" + near + "]?";
    }

    /** Whether the value fits where the launcher keeps it. */
    private boolean checkText(Ini.Entry e, String value, int limit) {
        boolean utf8 = config.manifest.utf8;
        int held = Rules.launcherBytes(value, utf8);
        if (held > limit) {
            problems.add(new Problem(e.line,
                    e.key + ": " + held + (utf8 ? " bytes in UTF-8" : " bytes in Windows-1252")
                            + ", at most " + limit + " allowed",
                    utf8 ? "the launcher holds " + limit + " bytes; a character outside ASCII takes two to four"
                            : ""));
            return false;
        }
        return true;
    }

    private boolean readBuildKey(Ini.Entry e) {
        if (e.key.equals("jar")) {
            if (!e.value.isEmpty()) {
                config.jarPath = joinPath(baseDir, e.value);
                config.jarLine = e.line;
            }
            return true;
        }
        if (!e.key.equals("console"))
            return false;
        if (e.value.equals("0") || e.value.equals("1")) {
            config.console = e.value.equals("1") ? 1 : 0;
            config.consoleLine = e.line;
        } else if (!e.value.isEmpty()) {
            problems.add(new Problem(e.line, "console = " + e.value + ": expected 0 or 1"));
        }
        return true;
    }

    /** The characters of text that Windows-1252 lacks, each once. */
    private static String charactersOutside1252(String text) {
        List<String> seen = new ArrayList<>();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            if (Rules.inWindows1252(c))
                continue;
            int length = Character.isHighSurrogate(c) && i + 1 < text.length() ? 2 : 1;
            String one = text.substring(i, i + length);
            i += length - 1;
            if (!seen.contains(one))
                seen.add(one);
        }
        return new String(Utf.encode(String.join(" ", seen)), java.nio.charset.StandardCharsets.UTF_8);
    }

    private void warnOutside1252(Ini.Entry e, String wide) {
        String outside = charactersOutside1252(wide);
        if (config.manifest.utf8 || outside.isEmpty())
            return;
        config.warnings.add(new Problem(e.line, e.key + " holds characters Windows-1252 lacks ("
                + outside + "); the launcher shows them as '?'", "add [manifest] utf8 = 1 to keep them"));
    }

    private boolean checkClasspath(Ini.Entry e) {
        for (String entry : Rules.listEntries(e.value)) {
            String fault = Rules.classpathEntryFault(entry);
            if (fault == null)
                continue;
            String text;
            if (fault.equals("takes-no-path"))
                text = "classpath entry '" + entry + "': X" + entry.charAt(1) + " takes no path";
            else if (fault.equals("no-flag"))
                text = "classpath entry '" + entry + "': the kind letter " + entry.charAt(0)
                        + " must be followed by 1 (required) or 0 (optional)";
            else
                text = "classpath entry '" + entry + "' has no kind letter";
            problems.add(new Problem(e.line, text, CLASSPATH_HINT));
            return false;
        }
        return true;
    }

    /** JAVA_HOME, JDK_HOME: a variable's name, where a letter of the kind was left out. */
    private static boolean looksLikeVariable(String entry) {
        for (int i = 0; i < entry.length(); i++) {
            char c = entry.charAt(i);
            if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
                return false;
        }
        return entry.indexOf('_') >= 0;
    }

    private boolean checkSearchSequence(Ini.Entry e) {
        for (String entry : Rules.listEntries(e.value)) {
            if (Rules.knownSearchEntry(entry))
                continue;
            String hint = looksLikeVariable(entry) ? "write E" + entry + " for the variable " + entry
                    : "entries are E<variable> (EJAVA_HOME), A<folder> or R<folder> "
                            + "(a Java home), S (the search path), Y and V (registered "
                            + "runtimes), each ended by ';'";
            problems.add(new Problem(e.line,
                    "jvmSearchSequence entry '" + entry + "' is not one the launcher knows", hint));
            return false;
        }
        return true;
    }

    /** The name becomes part of a kernel object's name, which holds no backslash. */
    private boolean checkInstanceName(Ini.Entry e) {
        if (e.value.indexOf('\\') < 0)
            return true;
        problems.add(new Problem(e.line, e.key + " = " + e.value + ": the name holds a backslash",
                "use another character, such as '/' or '-'"));
        return false;
    }

    /** What a value of each kind must look like; null for a kind that takes any text. */
    private static String kindWords(ConfigTable.Kind kind) {
        switch (kind) {
            case FLAG:
                return "a flag (an integer such as 0 or 1)";
            case NUMBER:
                return "an integer";
            case COLOUR:
                return "a colour: three numbers 0..255 separated by commas, such as 102,102,0";
            case VERSION:
                return "a Java version: dotted numbers such as 1.8, 11 or 1.4.1_02";
            case URL:
                return "a web address that starts with http:// or https://, without blanks";
            case ARCHITECTURE:
                return "32 (or x86), 64 (or x64) or arm64";
            default:
                return null;
        }
    }

    private static boolean kindValid(ConfigTable.Kind kind, String value) {
        switch (kind) {
            case FLAG:
                return Rules.validFlag(value);
            case NUMBER:
                return Rules.validNumber(value);
            case COLOUR:
                return Rules.validColour(value);
            case VERSION:
                return Rules.validJavaVersion(value);
            case URL:
                return Rules.validWebAddress(value);
            case ARCHITECTURE:
                return Rules.validArchitecture(value);
            default:
                return true;
        }
    }

    /** Checks of single items beyond their kind's. */
    private boolean keyRule(int id, Ini.Entry e) {
        if (id == ConfigTable.ITEM_CLASSPATH)
            return checkClasspath(e);
        if (id == ConfigTable.ITEM_JVM_SEARCH_SEQUENCE)
            return checkSearchSequence(e);
        if (id == ConfigTable.ITEM_SINGLE_INSTANCE)
            return checkInstanceName(e);
        if (id == ConfigTable.ITEM_RESTART_EXIT_CODE)
            return checkRestartExitCode(e);
        return true;
    }

    /** The exit code of the java launcher when the main thread ends in an uncaught exception. */
    private static final long JAVA_UNCAUGHT_EXIT_CODE = 1;

    /** The launcher restarts on 1 to 255 only and reads any other number as no restarts at all. */
    private boolean checkRestartExitCode(Ini.Entry e) {
        Long code = Rules.parseInteger(e.value, 1, 255);
        if (code != null && code == JAVA_UNCAUGHT_EXIT_CODE)
            config.warnings.add(new Problem(e.line, e.key + " = " + e.value + ": Java itself ends with "
                    + JAVA_UNCAUGHT_EXIT_CODE + " on any uncaught exception, so an application that"
                    + " crashes is started again", "take a code of the application's own, such as 3"));
        if (code != null)
            return true;
        problems.add(new Problem(e.line, e.key + " = " + e.value + ": expected an exit code from 1 to 255",
                "leave the key out for no restarts"));
        return false;
    }

    private static List<String> launcherKeys() {
        List<String> keys = new ArrayList<>();
        for (ConfigTable.Item row : ConfigTable.ITEMS)
            keys.add(row.key);
        keys.add("jar");
        keys.add("console");
        return keys;
    }

    private void readLauncher(Ini.Section section) {
        config.launcherLine = section.line;
        for (Ini.Entry e : section.entries) {
            if (readBuildKey(e))
                continue;
            ConfigTable.Item item = null;
            for (ConfigTable.Item row : ConfigTable.ITEMS)
                if (e.key.equals(row.key))
                    item = row;
            if (item == null) {
                problems.add(new Problem(e.line, "unknown key '" + e.key + "' in [launcher]",
                        Suggest.hint(e.key, launcherKeys())));
                continue;
            }
            config.writtenItems.put(item.id, e.line);
            if (!checkText(e, e.value, Config.rowTextLimit(item.capacity)))
                continue;
            // An empty value is an absent item.
            String words = kindWords(item.kind);
            if (!e.value.isEmpty() && words != null && !kindValid(item.kind, e.value)) {
                problems.add(new Problem(e.line, e.key + " = " + e.value + ": expected " + words));
                continue;
            }
            if (!e.value.isEmpty() && !keyRule(item.id, e))
                continue;
            if (!e.value.isEmpty()) {
                warnOutside1252(e, e.value);
                config.texts.put(item.id, e.value);
                config.itemLines.put(item.id, e.line);
            }
        }
    }

    /** The message numbers, runs of consecutive ones joined: 1001, 1005..1013. */
    static String messageNumbers() {
        StringBuilder out = new StringBuilder();
        List<ConfigTable.Message> rows = ConfigTable.MESSAGES;
        for (int i = 0; i < rows.size();) {
            int j = i;
            while (j + 1 < rows.size() && rows.get(j + 1).id == rows.get(j).id + 1)
                j++;
            out.append(out.length() == 0 ? "" : ", ").append(rows.get(i).id);
            if (j > i)
                out.append("..").append(rows.get(j).id);
            i = j + 1;
        }
        return out.toString();
    }

    private void readMessages(Ini.Section section) {
        for (Ini.Entry e : section.entries) {
            ConfigTable.Message message = null;
            List<String> names = new ArrayList<>();
            for (ConfigTable.Message row : ConfigTable.MESSAGES) {
                names.add(row.key);
                if (e.key.equals(row.key) || e.key.equals(Integer.toString(row.id)))
                    message = row;
            }
            if (message == null) {
                problems.add(new Problem(e.line, "unknown message '" + e.key + "' in [messages] ("
                        + messageNumbers() + " or their names)", Suggest.hint(e.key, names)));
                continue;
            }
            String[] bad = {""};
            String text = Ini.unescape(e.value, bad);
            if (text == null) {
                problems.add(new Problem(e.line,
                        e.key + ": " + (bad[0].charAt(0) == '\\' ? "unknown escape '" + bad[0] + "'" : bad[0]),
                        "the escapes are \\n, \\r, \\t and \\\\ (one backslash)"));
                continue;
            }
            if (!checkText(e, text, Config.MAX_TEXT_UNITS))
                continue;
            warnOutside1252(e, text);
            config.texts.put(message.id, text);
        }
    }

    private void readSplash(Ini.Section section) {
        config.hasSplash = true;
        for (Ini.Entry e : section.entries) {
            if (!SPLASH_KEYS.contains(e.key) && !SplashScales.isKey(e.key)) {
                problems.add(new Problem(e.line,
                        "unknown key '" + e.key + "' in [splash] (bitmap, bitmap125 ... bitmap300, icon)",
                        Suggest.hint(e.key, SPLASH_KEYS)));
                continue;
            }
            if (e.value.isEmpty()) {
                problems.add(new Problem(e.line, e.key + ": a file name is needed"));
                continue;
            }
            if (SplashScales.isKey(e.key)) {
                int percent = Integer.parseInt(e.key.substring("bitmap".length()));
                config.scaledBitmapPaths.put(percent, joinPath(baseDir, e.value));
                config.scaledBitmapLines.put(percent, e.line);
            } else if (e.key.equals("bitmap")) {
                config.bitmapPath = joinPath(baseDir, e.value);
                config.bitmapLine = e.line;
            } else {
                config.iconPath = joinPath(baseDir, e.value);
                config.iconLine = e.line;
            }
        }
    }

    /** What only the whole file shows: bounds compared as text, bounds that cross (the main class: the builder). */
    private void checkWholeFile() {
        String modernKey = Config.itemRow(ConfigTable.ITEM_MODERN_JAVA).key;
        // Second starts reach only an application that holds a name; without one every start is
        // a first start and the item would do nothing.
        String forward = config.texts.get(ConfigTable.ITEM_FORWARD_SECOND_STARTS);
        Long forwardValue = forward == null ? null : Rules.parseInteger(forward, Integer.MIN_VALUE, Integer.MAX_VALUE);
        if (forwardValue != null && forwardValue != 0 && !config.texts.containsKey(ConfigTable.ITEM_SINGLE_INSTANCE)) {
            String instanceKey = Config.itemRow(ConfigTable.ITEM_SINGLE_INSTANCE).key;
            problems.add(new Problem(config.lineOf(ConfigTable.ITEM_FORWARD_SECOND_STARTS),
                    Config.itemRow(ConfigTable.ITEM_FORWARD_SECOND_STARTS).key + " = " + forward + " without "
                            + instanceKey + ": every start would be a first start, so none is handed over",
                    "add " + instanceKey + " = <a name for the application> to [launcher]"));
        }
        String modern = config.texts.get(ConfigTable.ITEM_MODERN_JAVA);
        boolean isModern = modern != null && Rules.modernJavaOn(modern);
        boolean textCompared = false;
        for (ConfigTable.Item row : ConfigTable.ITEMS) {
            String value = config.texts.get(row.id);
            if (row.kind != ConfigTable.Kind.VERSION || value == null || isModern
                    || !Rules.needsModernComparison(value))
                continue;
            textCompared = true;
            problems.add(new Problem(config.lineOf(row.id),
                    row.key + " = " + value + ": without " + modernKey
                            + " = 1 the launcher compares versions as text (\"" + value + "\" would refuse "
                            + value + ".0.2 and admit 9.0.4)",
                    "add " + modernKey + " = 1 to [launcher], which compares them as numbers"));
        }
        String min = config.texts.get(ConfigTable.ITEM_MIN_JAVA_VERSION);
        String max = config.texts.get(ConfigTable.ITEM_MAX_JAVA_VERSION);
        if (!textCompared && min != null && max != null && Rules.boundsCross(min, max, isModern)) {
            String minKey = Config.itemRow(ConfigTable.ITEM_MIN_JAVA_VERSION).key;
            String maxKey = Config.itemRow(ConfigTable.ITEM_MAX_JAVA_VERSION).key;
            problems.add(new Problem(config.lineOf(ConfigTable.ITEM_MIN_JAVA_VERSION),
                    minKey + " = " + min + " is above " + maxKey + " = " + max
                            + ": the launcher would never find a Java to start",
                    "lower " + minKey + " or raise " + maxKey));
        }
    }

    /**
     * No mainClass key and no Main-Class from the jar: Java would start with no class. The
     * builder decides, once it knows the jar; why says what the jar lacked, if there is one.
     */
    public static Problem noMainClass(Config config, String why) {
        String mainKey = Config.itemRow(ConfigTable.ITEM_MAIN_CLASS).key;
        return new Problem(config.launcherLine,
                (config.launcherLine != 0 ? "[launcher] names no " : "no [launcher] with ") + mainKey
                        + (why.isEmpty() ? "" : " and " + why) + ": Java would start with no class",
                "name the class whose main runs (mainClass = org.example.Main), or write " + mainKey
                        + " = with nothing after it to build a launcher that names none on purpose"
                        + (why.isEmpty() ? "" : "; or give the jar a manifest whose Main-Class names it"),
                true);
    }

    /** The value of a [launcher] key of an INI text, without checking anything else; "" when absent. */
    public static String launcherValue(String iniText, String key) {
        List<Problem> ignored = new ArrayList<>();
        for (Ini.Section section : Ini.parse(iniText, ignored)) {
            if (!section.name.equals("launcher"))
                continue;
            for (Ini.Entry e : section.entries)
                if (e.key.equals(key))
                    return e.value;
        }
        return "";
    }

    /** The console key of an INI text, without checking anything else: -1 when absent, else 0 or 1. */
    public static int consoleWanted(String iniText) {
        List<Problem> ignored = new ArrayList<>();
        for (Ini.Section section : Ini.parse(iniText, ignored)) {
            if (!section.name.equals("launcher"))
                continue;
            for (Ini.Entry e : section.entries)
                if (e.key.equals("console") && (e.value.equals("0") || e.value.equals("1")))
                    return e.value.equals("1") ? 1 : 0;
        }
        return -1;
    }
}
