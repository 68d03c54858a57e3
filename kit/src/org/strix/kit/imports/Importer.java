package org.strix.kit.imports;

import org.strix.kit.BuildRequest;
import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.KitVersion;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.Locale;

/**
 * Turns a Launch4j configuration, or the launch4j-maven-plugin's, into a
 * commented kit INI that builds the nearest launcher.
 */
public final class Importer {
    private Importer() {
    }

    public static ImportResult run(ImportRequest request) throws KitFailure {
        Report report = new Report(request.configName);
        XmlElement root = read(request, report);
        Located located = ConfigLocator.locate(root, request.execution, report);
        Path configFolder = folderOf(request.config);
        Path iniFolder = request.output == null ? Path.of("") : folderOf(request.output);
        IniDraft ini = new IniDraft();
        Mapping m = new Mapping(located.config, report, ini,
                new ConfigPaths(configFolder, iniFolder), request, located.maven);

        Output output = Output.of(m, configFolder);
        new SettingsMapping(m).header();
        ApplicationMapping application = new ApplicationMapping(m);
        application.map();
        new RuntimeMapping(m).map();
        new SettingsMapping(m).map();
        LooksMapping looks = new LooksMapping(m);
        looks.outputName(output.fileName);
        looks.map();
        appName(m, output, application);
        unmapped(m, located.config);

        ini.header("Imported by strix-kit import from " + request.configName + " ("
                + located.description + ").");
        ini.header("Every setting is explained beside its key; the kit's guide (docs/user/kit.md)"
                + " describes them all.");
        String command = null;
        String iniName = request.output == null ? "NEW.ini" : request.output.toString();
        if (located.maven) {
            command = PluginBlock.of(pomRelative(iniName, configFolder), output.configured, m);
            ini.header((output.configured == null ? "" : "outfile " + output.configured + ": ")
                    + "the strix-maven-plugin makes the launcher from this INI; strix-kit import printed"
                    + " its <plugin> block.");
        } else if (output.exe != null) {
            command = "strix-kit build " + Shell.quote(iniName) + " -o " + Shell.quote(output.exe);
            ini.header("outfile " + output.configured + ": make it with");
            ini.header("    " + command);
        }
        return new ImportResult(ini.render(), report.lines(), command);
    }

    /** The INI as the plugin's ini parameter names it: relative to the pom's folder when it lies below it. */
    private static String pomRelative(String iniName, Path pomFolder) {
        Path ini = Path.of(iniName).toAbsolutePath().normalize();
        return (ini.startsWith(pomFolder) ? pomFolder.relativize(ini) : ini).toString().replace('\\', '/');
    }

    private static Path folderOf(Path file) {
        Path parent = file.toAbsolutePath().normalize().getParent();
        return parent == null ? file.toAbsolutePath().getRoot() : parent;
    }

    private static XmlElement read(ImportRequest request, Report report) throws KitFailure {
        String source = report.source();
        if (Files.isDirectory(request.config))
            throw new KitFailure(source + ": is a folder; name the"
                    + " configuration file", ExitCode.WRONG);
        if (Files.exists(request.config) && !Files.isRegularFile(request.config))
            throw new KitFailure(source + ": not a regular file", ExitCode.WRONG);
        try (InputStream in = Files.newInputStream(request.config)) {
            if (Files.isRegularFile(request.config)
                    && Files.size(request.config) > XmlReader.MAX_FILE_BYTES)
                throw XmlReader.tooLargeFile();
            return XmlReader.read(in);
        } catch (NoSuchFileException e) {
            throw new KitFailure(source + ": cannot read: no such file", ExitCode.WRONG);
        } catch (IOException e) {
            throw new KitFailure(source + ": cannot read: "
                    + (e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage()), ExitCode.WRONG);
        } catch (XmlReader.NotXml e) {
            String where = e.line > 0 ? source + ":" + e.line : source;
            boolean xml = e instanceof XmlReader.TooLarge || e.getMessage().startsWith("a DOCTYPE");
            throw new KitFailure(where + ": " + (xml ? "" : "not XML: ") + e.getMessage(),
                    ExitCode.WRONG);
        }
    }

    /** errTitle, else the product's name, else the output's, else the jar's. */
    private static void appName(Mapping m, Output output, ApplicationMapping application) {
        XmlElement title = m.take("errTitle");
        if (title != null) {
            m.set(IniDraft.LAUNCHER, "appName", title.text(), title);
            m.set(IniDraft.MESSAGES, "errorTitle", title.text(), title);
            return;
        }
        String product = m.ini.value(IniDraft.VERSION, "productName");
        String name = product != null ? product
                : output.fileName != null ? stripSuffix(output.fileName, ".exe")
                : application.jarName() != null ? stripSuffix(application.jarName(), ".jar")
                : null;
        if (name != null)
            m.set(IniDraft.LAUNCHER, "appName", name, null);
    }

    private static String stripSuffix(String name, String suffix) {
        return name.toLowerCase(Locale.ROOT).endsWith(suffix)
                ? name.substring(0, name.length() - suffix.length()) : name;
    }

    /** Every element no part of the mapping took: one warning each, its children with it. */
    private static void unmapped(Mapping m, XmlElement element) {
        for (XmlElement child : element.children()) {
            if (!child.used())
                m.notCarried(child, "no equivalent: left out");
            else
                unmapped(m, child);
        }
    }

    /** outfile: the executable the build command writes, relative to the current folder. */
    static final class Output {
        final String configured;
        final String exe;
        final String fileName;

        private Output(String configured, String exe, String fileName) {
            this.configured = configured;
            this.exe = exe;
            this.fileName = fileName;
        }

        static Output of(Mapping m, Path configFolder) {
            XmlElement out = m.take("outfile");
            if (out == null)
                return new Output(null, null, null);
            String configured = out.text();
            String name = configured.replace('\\', '/');
            name = name.substring(name.lastIndexOf('/') + 1);
            if (ConfigPaths.hasProperty(configured)) {
                if (m.request.standalone && !m.maven)
                    m.notCarried(out, "a Maven property, kept as written in the build command: the"
                            + " Maven plugin fills it in");
                return new Output(configured, configured, name);
            }
            Path file = new ConfigPaths(configFolder, Path.of("")).onThisMachine(configured);
            if (file == null) {
                m.warn(out, configured + " is a path of another machine: the build command writes"
                        + " " + name + " in the current folder");
                return new Output(configured, name, name);
            }
            return new Output(configured, ConfigPaths.forCommand(file), name);
        }
    }

    /** The strix-maven-plugin's block for the pom, to paste where the launch4j-maven-plugin was. */
    static final class PluginBlock {
        private PluginBlock() {
        }

        /** The dependencies go where the imported classpath looks for them. */
        static String of(String ini, String outfile, Mapping m) {
            String dependencies = m.dependenciesOff ? "        <copyDependencies>false</copyDependencies>\n"
                    : m.dependencyFolder != null && !m.dependencyFolder.equals(BuildRequest.DEFAULT_LIB_FOLDER)
                    ? "        <libFolder>" + xml(m.dependencyFolder) + "</libFolder>\n" : "";
            return "<plugin>\n"
                    + "  <groupId>org.strix</groupId>\n"
                    + "  <artifactId>strix-maven-plugin</artifactId>\n"
                    + "  <version>" + KitVersion.VERSION + "</version>\n"
                    + "  <executions>\n"
                    + "    <execution>\n"
                    + "      <goals>\n"
                    + "        <goal>build</goal>\n"
                    + "      </goals>\n"
                    + "      <configuration>\n"
                    + "        <ini>" + xml(ini) + "</ini>\n"
                    + (outfile == null ? "" : "        <output>" + xml(outfile) + "</output>\n")
                    + dependencies
                    + "      </configuration>\n"
                    + "    </execution>\n"
                    + "  </executions>\n"
                    + "</plugin>";
        }

        private static String xml(String text) {
            return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
        }
    }

    /** Shell words for the printed command. */
    static final class Shell {
        private Shell() {
        }

        static String quote(String word) {
            if (word.matches("[A-Za-z0-9_./:=@%+-]+"))
                return word;
            return "'" + word.replace("'", "'\\''") + "'";
        }
    }
}
