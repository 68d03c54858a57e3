package org.strix.kit.imports;

import java.util.List;

/** The executable's kind and behaviour: header, arguments, folder, pages, instances, messages. */
final class SettingsMapping {
    private final Mapping m;

    SettingsMapping(Mapping m) {
        this.m = m;
    }

    /** The header first: the console build changes what the splash keys mean. */
    void header() {
        XmlElement header = m.take("headerType");
        String type = header == null ? "gui" : header.text();
        IniDraft.Entry e;
        switch (type) {
        case "gui":
        case "0":
            e = m.set(IniDraft.LAUNCHER, "console", "0", header);
            break;
        case "console":
        case "1":
            m.console = true;
            e = m.set(IniDraft.LAUNCHER, "console", "1", header);
            break;
        case "jniGui32":
            e = m.set(IniDraft.LAUNCHER, "console", "0", header);
            m.warnOn(e, header, "the launcher always starts Java as a process of its own: the"
                    + " gui build");
            break;
        case "jniConsole32":
            m.console = true;
            e = m.set(IniDraft.LAUNCHER, "console", "1", header);
            m.warnOn(e, header, "the launcher always starts Java as a process of its own: the"
                    + " console build");
            break;
        default:
            e = m.set(IniDraft.LAUNCHER, "console", "0", header);
            m.warnOn(e, header, "'" + type + "' is neither gui nor console: the gui build");
        }
        e.comment(m.console ? "The console build, for a command-line program."
                : "The gui build: no console window.");
        if (!m.console)
            m.set(IniDraft.LAUNCHER, "useJavaw", "1", null);
    }

    void map() {
        text("cmdLine", "appArguments", true);
        workingDirectory();
        webAddress("downloadUrl", "javaDownloadUrl");
        webAddress("supportUrl", "supportUrl");
        XmlElement stay = m.take("stayAlive");
        if (Boolean.TRUE.equals(m.flag(stay))) {
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "waitForJava", "1", stay);
            e.comment("The launcher stays until Java ends and passes on its exit code.");
        }
        XmlElement priority = m.take("priority");
        if (priority != null && !priority.text().equals("normal"))
            m.notCarried(priority, priority.text() + ": the application runs at normal priority");
        unsupportedFlag("customProcName", "the process is Java's own (javaw.exe or java.exe)");
        unsupportedFlag("restartOnCrash", "the application is not started again when it fails");
        XmlElement manifest = m.take("manifest");
        if (manifest != null)
            m.notCarried(manifest, manifest.text() + " is not used: the kit writes a manifest"
                    + " from [manifest] (utf8, dpiAware, executionLevel, supportedOS)");
        variables();
        singleInstance();
        messages();
    }

    private IniDraft.Entry text(String element, String key, boolean launcherVariables) {
        XmlElement e = m.take(element);
        if (e == null)
            return null;
        IniDraft.Entry entry = m.set(IniDraft.LAUNCHER, key, e.text(), e);
        List<String> unfilled = Mapping.unfilled(e.text());
        if (launcherVariables && !unfilled.isEmpty())
            m.warnOn(entry, e, String.join(", ", unfilled) + " is passed as written: the launcher"
                    + " fills in only %EXEDIR% and %EXEFILE% in " + key);
        return entry;
    }

    private void workingDirectory() {
        XmlElement e = m.take("chdir");
        if (e == null)
            return;
        IniDraft.Entry entry = m.set(IniDraft.LAUNCHER, "workingDirectory",
                ConfigPaths.windows(e.text()), e);
        if (e.text().equals("."))
            entry.comment("The launcher's own folder.");
        if (!Mapping.variables(e.text()).isEmpty())
            m.warnOn(entry, e, "kept as written, but the launcher fills in no variable in"
                    + " workingDirectory (. is the launcher's folder)");
    }

    private void webAddress(String element, String key) {
        XmlElement e = m.take(element);
        if (e == null)
            return;
        IniDraft.Entry entry = m.set(IniDraft.LAUNCHER, key, e.text(), e);
        if (!entry.commentedOut && !ConfigPaths.hasProperty(e.text()) && !isWebAddress(e.text()))
            m.refuse(entry, e, "the launcher opens only http:// and https:// addresses without"
                    + " blanks: dropped (written commented out)");
    }

    /** The launcher's own rule: http:// or https:// in any case, then no blank, control or quote. */
    static boolean isWebAddress(String text) {
        String lower = text.toLowerCase(java.util.Locale.ROOT);
        int start = lower.startsWith("http://") ? 7 : lower.startsWith("https://") ? 8 : 0;
        if (start == 0 || start == text.length())
            return false;
        for (int i = start; i < text.length(); i++) {
            char c = text.charAt(i);
            if (c <= ' ' || c == 0x7F || c == '"')
                return false;
        }
        return true;
    }

    private void unsupportedFlag(String element, String instead) {
        XmlElement e = m.take(element);
        if (Boolean.TRUE.equals(m.flag(e)))
            m.notCarried(e, instead);
    }

    private void variables() {
        for (XmlElement var : m.root.all("var")) {
            var.use();
            m.notCarried(var, var.text() + ": the launcher sets no environment variable");
        }
        XmlElement vars = m.take("vars");
        if (vars != null)
            for (XmlElement var : vars.all("var")) {
                var.use();
                m.notCarried(var, var.text() + ": the launcher sets no environment variable");
            }
    }

    private void singleInstance() {
        XmlElement single = m.take("singleInstance");
        XmlElement mutex = Mapping.take(single, "mutexName");
        XmlElement title = Mapping.take(single, "windowTitle");
        if (mutex != null) {
            String name = mutex.text().replace('\\', '_');
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "singleInstance", name, mutex);
            if (!name.equals(mutex.text()))
                m.warnOn(e, mutex, "a name holds no backslash: each \\ becomes _");
            e.comment("A second start brings the running application's window up.");
        }
        if (title != null) {
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "singleInstanceWindow", title.text(),
                    title);
            if (mutex == null)
                m.warnOn(e, title, "has no effect without a mutexName");
        }
    }

    private void messages() {
        XmlElement messages = m.take("messages");
        if (messages == null)
            return;
        XmlElement notFound = Mapping.take(messages, "jreNotFoundErr");
        XmlElement version = Mapping.take(messages, "jreVersionErr");
        XmlElement bundled = Mapping.take(messages, "bundledJreErr");
        // The bundled runtime is a folder of the search: when it cannot be started the launcher
        // says so in directoryJvmDamaged. With no other message for a runtime not found, the
        // bundled one is also what noJvm is about: before 3.50 a path with no bound was the
        // only runtime looked at.
        XmlElement first = notFound != null ? notFound : version != null ? version : bundled;
        if (first != null) {
            IniDraft.Entry e = m.set(IniDraft.MESSAGES, "noJvm", first.text(), first);
            if (notFound != null && version != null && !version.text().equals(notFound.text()))
                m.warnOn(e, version, "the launcher has one message for no suitable runtime:"
                        + " noJvm holds jreNotFoundErr's text");
        }
        if (bundled != null)
            m.set(IniDraft.MESSAGES, "directoryJvmDamaged", bundled.text(), bundled);
        message(messages, "startupErr", "jvmNotStarted");
        message(messages, "launcherErr", "internalError");
        XmlElement instance = Mapping.take(messages, "instanceAlreadyExistsMsg");
        if (instance != null)
            m.notCarried(instance, "no message: a second start brings the running application's"
                    + " window up");
    }

    private void message(XmlElement messages, String element, String key) {
        XmlElement e = Mapping.take(messages, element);
        if (e != null)
            m.set(IniDraft.MESSAGES, key, e.text(), e);
    }
}
