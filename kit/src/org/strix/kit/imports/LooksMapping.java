package org.strix.kit.imports;

import org.strix.kit.picture.PictureCheck;
import java.nio.file.Path;

/** What the user sees of the executable: its icon, the splash, the version information. */
final class LooksMapping {
    private static final String DEFAULT_TIMEOUT = "60";
    private final Mapping m;
    private String outputName;

    LooksMapping(Mapping m) {
        this.m = m;
    }

    /** The executable's file name, which the kit writes as OriginalFilename. */
    void outputName(String name) {
        outputName = name;
    }

    void map() {
        icon();
        splash();
        versionInfo();
        if (m.ini.value(IniDraft.SPLASH, "icon") == null)
            m.ini.sectionNote(IniDraft.SPLASH, "With no icon of the application's the launcher"
                    + " keeps the base's.");
    }

    /** A picture the kit reads: relative to the configuration, written relative to the INI. */
    private IniDraft.Entry picture(XmlElement e, String key, boolean bitmap) {
        String configured = e.text();
        if (ConfigPaths.hasProperty(configured))
            return m.set(IniDraft.SPLASH, key, configured, e);
        Path file = m.paths.onThisMachine(configured);
        boolean absolute = m.paths.configuredAbsolute(configured);
        if (!ConfigPaths.isFile(file)) {
            String written = file == null || absolute ? configured : m.paths.forIni(file, false);
            IniDraft.Entry entry = m.set(IniDraft.SPLASH, key, written, e);
            m.refuse(entry, e, configured + " is missing" + (file == null
                    ? " (a path of another machine)" : "") + ": written commented out");
            return entry;
        }
        IniDraft.Entry entry = m.set(IniDraft.SPLASH, key, m.paths.forIni(file, absolute), e);
        String problem = bitmap ? PictureCheck.bitmapProblem(file) : PictureCheck.iconProblem(file);
        if (problem != null)
            m.refuse(entry, e, configured + " " + problem + ": written commented out");
        return entry;
    }

    private void icon() {
        XmlElement icon = m.take("icon");
        if (icon != null)
            picture(icon, "icon", false);
    }

    private void splash() {
        XmlElement splash = m.take("splash");
        XmlElement file = Mapping.take(splash, "file");
        XmlElement wait = Mapping.take(splash, "waitForWindow");
        XmlElement timeout = Mapping.take(splash, "timeout");
        XmlElement timeoutErr = Mapping.take(splash, "timeoutErr");
        Boolean waits = m.flag(wait);
        if (!m.console) {
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "exitOnAppWindow",
                    Boolean.FALSE.equals(waits) ? "0" : "1", wait);
            e.comment(Boolean.FALSE.equals(waits)
                    ? "The launcher does not end at the application's first window: it stays"
                            + " until Java ends or the application asks it to quit."
                    : "The launcher ends when the application's first window shows.");
        }
        if (file == null) {
            if (timeout != null || timeoutErr != null || wait != null)
                m.notCarried(splash, "no splash file: the other splash settings do nothing");
            return;
        }
        IniDraft.Entry bitmap = picture(file, "bitmap", true);
        IniDraft.Entry show = m.set(IniDraft.LAUNCHER, "showSplash", "1", null);
        if (m.console && !bitmap.commentedOut)
            m.refuse(bitmap, file, "the console build shows no splash: written commented out");
        show.commentedOut = bitmap.commentedOut;
        if (show.commentedOut)
            show.comment("With the splash picture written commented out, the splash is too"
                    + " (the base's sample picture would show).");
        if (m.console) {
            if (timeout != null)
                m.notCarried(timeout, "the console build has no splash, so no splash timeout");
            if (timeoutErr != null)
                m.notCarried(timeoutErr, "the console build has no splash, so no splash timeout");
            return;
        }
        IniDraft.Entry seconds = m.set(IniDraft.LAUNCHER, "splashTimeout",
                timeout == null ? DEFAULT_TIMEOUT : timeout.text(), timeout);
        if (timeout != null && !seconds.commentedOut && !ConfigPaths.hasProperty(timeout.text())
                && !timeout.text().matches("[0-9]{1,9}"))
            m.refuse(seconds, timeout, "'" + timeout.text() + "' is not a number of seconds:"
                    + " written commented out");
        Boolean error = m.flag(timeoutErr);
        IniDraft.Entry asError = m.set(IniDraft.LAUNCHER, "splashTimeoutError",
                Boolean.FALSE.equals(error) ? "0" : "1", null);
        seconds.commentedOut |= show.commentedOut;
        asError.commentedOut = show.commentedOut;
        if (timeout == null)
            seconds.comment("Launch4j's default splash timeout.");
    }

    private void versionInfo() {
        XmlElement info = m.take("versionInfo");
        if (info == null)
            return;
        XmlElement fileVersion = Mapping.take(info, "fileVersion");
        XmlElement productVersion = Mapping.take(info, "productVersion");
        XmlElement number = fileVersion != null ? fileVersion : productVersion;
        String written = null;
        version(info, "productName", "productName");
        if (number != null) {
            IniDraft.Entry e = m.set(IniDraft.VERSION, "productVersion", number.text(), number);
            if (!e.commentedOut && !ConfigPaths.hasProperty(number.text())
                    && !number.text().matches("[0-9]{1,5}(\\.[0-9]{1,5}){0,3}")
                    || !e.commentedOut && !fitsSixteenBits(number.text()))
                m.refuse(e, number, "'" + number.text() + "' is not one to four dotted numbers"
                        + " 0..65535: written commented out");
            if (!e.commentedOut)
                written = number.text();
            if (number == fileVersion && productVersion != null
                    && !productVersion.text().equals(fileVersion.text()))
                m.warnOn(e, productVersion, "the kit writes one version number, fileVersion's: "
                        + productVersion.text() + " is not kept");
        }
        version(info, "companyName", "companyName");
        version(info, "copyright", "legalCopyright");
        version(info, "fileDescription", "fileDescription");
        version(info, "trademarks", "trademarks");
        language(info);
        differs(info, "txtFileVersion", written, "FileVersion");
        differs(info, "txtProductVersion", written, "ProductVersion");
        String internal = outputName == null ? null : withoutExe(outputName);
        differs(info, "internalName", internal, "InternalName");
        differs(info, "originalFilename", outputName, "OriginalFilename");
    }

    private static boolean fitsSixteenBits(String dotted) {
        if (ConfigPaths.hasProperty(dotted))
            return true;
        for (String part : dotted.split("\\."))
            if (part.length() > 5 || (!part.isEmpty() && Integer.parseInt(part) > 65535))
                return false;
        return true;
    }

    private static String withoutExe(String name) {
        return name.toLowerCase(java.util.Locale.ROOT).endsWith(".exe")
                ? name.substring(0, name.length() - 4) : name;
    }

    private void version(XmlElement info, String element, String key) {
        XmlElement e = Mapping.take(info, element);
        if (e != null)
            m.set(IniDraft.VERSION, key, e.text(), e);
    }

    private void language(XmlElement info) {
        XmlElement e = Mapping.take(info, "language");
        if (e == null)
            return;
        String id = Languages.id(e.text());
        if (id != null) {
            m.set(IniDraft.VERSION, "language", id, e).comment(e.text() + ".");
            return;
        }
        IniDraft.Entry entry = m.set(IniDraft.VERSION, "language", e.text(), e);
        if (!ConfigPaths.hasProperty(e.text()))
            m.refuse(entry, e, "'" + e.text() + "' is not a language the import knows: write its"
                    + " four-digit Windows language id (0409 for ENGLISH_US); written commented"
                    + " out");
    }

    /** Texts the kit makes itself: said when the configuration's differ. */
    private void differs(XmlElement info, String element, String kitWrites, String name) {
        XmlElement e = Mapping.take(info, element);
        if (e == null || e.text().equals(kitWrites))
            return;
        m.notCarried(e, "the kit writes " + name + " itself"
                + (kitWrites == null ? (name.endsWith("Version") ? " from productVersion"
                        : " from the output's name") : " as " + kitWrites)
                + ": " + e.text() + " is not kept");
    }
}
