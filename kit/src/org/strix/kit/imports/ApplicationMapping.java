package org.strix.kit.imports;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * The application: the jar (wrapped in the executable, or beside it), the
 * classpath and the main class, read from the jar's manifest when the
 * configuration names none.
 */
final class ApplicationMapping {
    private final Mapping m;
    /** The jar the import reads or wraps, on this machine; null when there is none to read. */
    private Path jarFile;
    private String jarWhy;
    private boolean wrapped;
    private String jarName;
    /** Warnings about the classpath, written beside it once it is set. */
    private final List<XmlElement> warningAt = new ArrayList<>();
    private final List<String> warnings = new ArrayList<>();

    ApplicationMapping(Mapping m) {
        this.m = m;
    }

    /** The jar's file name, for the application's name when nothing else gives one. */
    String jarName() {
        return jarName;
    }

    void map() throws KitFailure {
        XmlElement jar = m.take("jar");
        XmlElement dontWrap = m.take("dontWrapJar");
        Boolean unwrapped = m.flag(dontWrap);
        wrapped = !Boolean.TRUE.equals(unwrapped);
        List<String> classpath = new ArrayList<>();
        if (wrapped)
            wrappedJar(jar, classpath);
        else
            jarBeside(jar, classpath);
        XmlElement cp = m.take("classPath");
        XmlElement main = Mapping.take(cp, "mainClass");
        classpathEntries(cp, classpath);
        writeClasspath(cp, classpath);
        mainClass(jar, main);
    }

    private void wrappedJar(XmlElement jar, List<String> classpath) throws KitFailure {
        if (m.request.jar != null) {
            jarFile = given(m.request.jar);
            jarName = jarFile.getFileName().toString();
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "jar", m.paths.forIni(jarFile, false), null);
            e.comment("The jar given with --jar goes inside the launcher"
                    + (jar == null ? "." : ", in place of " + jar.text() + "."));
            classpath.add("X1");
            return;
        }
        if (jar == null)
            return;
        classpath.add("X1");
        String configured = jar.text();
        jarName = fileName(configured);
        if (ConfigPaths.hasProperty(configured)) {
            m.set(IniDraft.LAUNCHER, "jar", configured, jar);
            jarWhy = "the jar is a Maven property here";
            return;
        }
        Path file = m.paths.onThisMachine(configured);
        boolean absolute = m.paths.configuredAbsolute(configured);
        if (ConfigPaths.isFile(file)) {
            jarFile = file;
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "jar", m.paths.forIni(file, absolute), jar);
            e.comment("The application's jar goes inside the launcher (first in the classpath).");
            return;
        }
        String written = file == null || absolute ? configured : m.paths.forIni(file, false);
        IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "jar", written, jar);
        m.warnOn(e, jar, configured + " is missing" + (file == null ? " (a path of another"
                + " machine)" : "") + ": kept as written; name the jar to wrap with --jar JAR");
        jarWhy = "the jar is missing here";
    }

    /** dontWrapJar: the jar stays beside the executable, found by a path relative to it. */
    private void jarBeside(XmlElement jar, List<String> classpath) throws KitFailure {
        if (m.request.jar != null) {
            jarFile = given(m.request.jar);
        } else if (jar != null && !ConfigPaths.hasProperty(jar.text())) {
            jarFile = m.paths.onThisMachine(jar.text());
        }
        if (jar == null)
            return;
        jarName = fileName(jar.text());
        String path = Mapping.withoutExeDir(jar.text());
        if (!Mapping.variables(path).isEmpty() && !ConfigPaths.hasProperty(path)) {
            classpathWarning(jar, "the launcher fills in no variable inside a classpath path: the jar"
                    + " is left out of the classpath");
            return;
        }
        classpath.add("A1" + ConfigPaths.windows(path));
    }

    private static Path given(String jar) throws KitFailure {
        Path p = ConfigPaths.fromCommandLine(jar);
        if (!ConfigPaths.isFile(p))
            throw new KitFailure("--jar " + jar + ": "
                    + (java.nio.file.Files.exists(p) ? "not a regular file" : "no such file"), ExitCode.WRONG);
        return p;
    }

    private static String fileName(String path) {
        String p = path.replace('\\', '/');
        return p.substring(p.lastIndexOf('/') + 1);
    }

    /** preCp first, then each cp; the plugin's dependencies and postCp last. */
    private void classpathEntries(XmlElement cp, List<String> classpath) {
        if (cp == null)
            return;
        for (XmlElement pre : cp.all("preCp")) {
            pre.use();
            addEntries(pre, classpath);
        }
        for (XmlElement entry : cp.all("cp")) {
            entry.use();
            addEntries(entry, classpath);
        }
        if (m.maven)
            dependencies(cp, classpath);
        for (XmlElement post : cp.all("postCp")) {
            post.use();
            addEntries(post, classpath);
        }
    }

    /**
     * The plugin lists the project's dependencies, which an import cannot
     * know: every jar of the folder they are copied to stands in for them.
     */
    private void dependencies(XmlElement cp, List<String> classpath) {
        XmlElement add = Mapping.take(cp, "addDependencies");
        XmlElement location = Mapping.take(cp, "jarLocation");
        Boolean on = m.flag(add);
        if (Boolean.FALSE.equals(on)) {
            m.dependenciesOff = true;
            return;
        }
        String folder = location == null ? "." : location.text();
        String plain = Mapping.withoutExeDir(folder).replace('\\', '/').replaceAll("/+$", "");
        m.dependencyFolder = plain.isEmpty() ? "." : plain;
        String entry = folder.isEmpty() || folder.equals(".") || folder.equals("./")
                ? "S0." : sEntry(ConfigPaths.windows(Mapping.withoutExeDir(folder)));
        classpath.add(entry);
        XmlElement at = add != null ? add : location != null ? location : cp;
        classpathWarning(at, "the plugin lists the project's dependencies, which the import cannot"
                + " know: every jar in " + (location == null ? "the launcher's folder" : folder)
                + " is on the classpath instead (" + entry + ";)");
    }

    private static String sEntry(String folder) {
        String f = folder;
        while (f.endsWith("\\") && f.length() > 1)
            f = f.substring(0, f.length() - 1);
        return "S0" + (f.isEmpty() ? "." : f);
    }

    private void addEntries(XmlElement from, List<String> classpath) {
        for (String piece : from.text().split(";")) {
            String entry = entry(piece.strip(), from);
            if (entry != null)
                classpath.add(entry);
        }
    }

    /** One Launch4j classpath entry as an optional entry of the launcher's. */
    private String entry(String raw, XmlElement from) {
        if (raw.isEmpty())
            return null;
        String variable = Mapping.wholeVariable(raw);
        if (variable != null)
            return variable.equalsIgnoreCase("EXEDIR") ? "D0." : "E0" + variable;
        String path = Mapping.withoutExeDir(raw);
        if (!Mapping.variables(path).isEmpty()) {
            classpathWarning(from, raw + ": the launcher fills in no variable inside a classpath"
                    + " path: the entry is left out");
            return null;
        }
        path = ConfigPaths.windows(path);
        int slash = path.lastIndexOf('\\');
        String last = path.substring(slash + 1);
        String folder = slash < 0 ? "." : path.substring(0, slash);
        if (last.equals("*") || last.equalsIgnoreCase("*.jar"))
            return sEntry(folder);
        if (last.indexOf('*') >= 0 || last.indexOf('?') >= 0) {
            classpathWarning(from, raw + ": every .jar and .zip in " + folder
                    + " is on the classpath instead of those the pattern names");
            return sEntry(folder);
        }
        if (last.isEmpty() || !looksLikeFile(last))
            return "D0" + stripSlash(path);
        return "A0" + path;
    }

    private static String stripSlash(String path) {
        String p = path;
        while (p.endsWith("\\") && p.length() > 1)
            p = p.substring(0, p.length() - 1);
        return p.isEmpty() ? "." : p;
    }

    /** app.jar, lib\x.zip, config.properties: a file; classes, ., ..: a folder. */
    private static boolean looksLikeFile(String last) {
        int dot = last.lastIndexOf('.');
        return dot > 0 && dot < last.length() - 1 && !last.equals("..");
    }

    private void classpathWarning(XmlElement at, String text) {
        warningAt.add(at);
        warnings.add(text);
    }

    private void writeClasspath(XmlElement cp, List<String> classpath) {
        if (classpath.isEmpty()) {
            for (int i = 0; i < warnings.size(); i++)
                m.notCarried(warningAt.get(i), warnings.get(i));
            return;
        }
        StringBuilder value = new StringBuilder();
        for (String e : classpath)
            value.append(e).append(';');
        XmlElement from = cp != null ? cp : m.root;
        IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "classpath", value.toString(), from);
        boolean optional = false;
        for (String entry : classpath)
            optional |= entry.length() > 1 && entry.charAt(1) == '0';
        if (optional)
            e.comment("Optional entries (0) are skipped when missing, as the configuration's"
                    + " were; paths are relative to the launcher.");
        for (int i = 0; i < warnings.size(); i++)
            m.warnOn(e, warningAt.get(i), warnings.get(i));
    }

    private void mainClass(XmlElement jar, XmlElement main) throws KitFailure {
        if (m.request.mainClass != null) {
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "mainClass", m.request.mainClass, null);
            e.comment("Given with --main-class" + (main == null ? "." : ", in place of "
                    + main.text() + "."));
            return;
        }
        if (main != null) {
            m.set(IniDraft.LAUNCHER, "mainClass", main.text(), main);
            return;
        }
        String source = m.request.jar != null ? m.request.jar : jar == null ? null : jar.text();
        if (source == null)
            throw new KitFailure(List.of(m.report.source()
                    + ": no jar and no main class: no launcher can come of it",
                    m.report.source() + ": hint: name the class with --main-class CLASS, or the"
                            + " jar with --jar JAR"), ExitCode.WRONG);
        if (wrapped && jarFile == null) {
            // The build reads the manifest of the jar it wraps once jar = names it.
            m.ini.note(IniDraft.LAUNCHER, "mainClass", "mainClass is left out: strix-kit build"
                    + " takes the Main-Class of the jar it wraps (" + jarWhy + ").");
            return;
        }
        JarManifest manifest = jarFile == null ? null : JarManifest.read(jarFile);
        if (manifest != null && manifest.mainClass != null) {
            IniDraft.Entry e = m.set(IniDraft.LAUNCHER, "mainClass", manifest.mainClass, null);
            e.comment("The Main-Class of " + source + "'s manifest.");
            return;
        }
        String why = manifest == null ? "cannot be read here" : manifest.why;
        int line = jar == null ? 0 : jar.line();
        String where = m.report.source() + (line > 0 ? ":" + line : "");
        throw new KitFailure(List.of(where + ": the configuration names no main"
                + " class and the jar " + source + " " + why,
                where + ": hint: name the class with --main-class CLASS"
                        + (manifest == null || manifest.why.equals("is missing")
                                ? ", or the jar to read it from with --jar JAR" : "")), ExitCode.WRONG);
    }
}
