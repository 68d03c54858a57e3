package org.strix.kit.imports;

import org.strix.kit.KitVersion;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The kinds of file an import reads: 3.x and 3.50 files, a pom, the plugin's parts alone. */
class SourcesTest {
    @TempDir
    Path temp;

    private static final String PLUGIN = "<plugin>\n"
            + "  <groupId>com.akathist.maven.plugins.launch4j</groupId>\n"
            + "  <artifactId>launch4j-maven-plugin</artifactId>\n"
            + "  <configuration>\n"
            + "    <jar>app.jar</jar>\n"
            + "    <jre><minVersion>17</minVersion></jre>\n"
            + "  </configuration>\n"
            + "  <executions>\n"
            + "    <execution>\n"
            + "      <id>l4j-gui</id>\n"
            + "      <phase>package</phase>\n"
            + "      <goals><goal>launch4j</goal></goals>\n"
            + "      <configuration>\n"
            + "        <headerType>gui</headerType>\n"
            + "        <outfile>Harbor.exe</outfile>\n"
            + "        <classPath>\n"
            + "          <mainClass>org.harbor.Ledger</mainClass>\n"
            + "          <addDependencies>false</addDependencies>\n"
            + "        </classPath>\n"
            + "        <jre><opts><opt>-Dharbor.mode=gui</opt></opts></jre>\n"
            + "      </configuration>\n"
            + "    </execution>\n"
            + "    <execution>\n"
            + "      <id>l4j-cli</id>\n"
            + "      <phase>package</phase>\n"
            + "      <goals><goal>launch4j</goal></goals>\n"
            + "      <configuration>\n"
            + "        <headerType>console</headerType>\n"
            + "        <outfile>harbor-cli.exe</outfile>\n"
            + "        <classPath>\n"
            + "          <mainClass>org.harbor.Cli</mainClass>\n"
            + "          <jarLocation>lib/</jarLocation>\n"
            + "        </classPath>\n"
            + "      </configuration>\n"
            + "    </execution>\n"
            + "  </executions>\n"
            + "</plugin>\n";

    private Workspace workspace() throws Exception {
        Workspace w = new Workspace(temp);
        w.jar("app.jar", Workspace.MAIN);
        w.icon("harbor.ico");
        return w;
    }

    private Path pom(Workspace w) throws Exception {
        return w.file("pom.xml", "<?xml version=\"1.0\"?>\n"
                + "<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n"
                + "  <modelVersion>4.0.0</modelVersion>\n"
                + "  <groupId>org.harbor</groupId><artifactId>ledger</artifactId>\n"
                + "  <version>2.0</version>\n"
                + "  <build><plugins>\n"
                + "    <plugin><artifactId>maven-jar-plugin</artifactId>\n"
                + "      <configuration><archive><manifest><mainClass>x.Y</mainClass>"
                + "</manifest></archive></configuration></plugin>\n"
                + PLUGIN + "  </plugins></build>\n</project>\n");
    }

    @Test
    void aFileOf350TakesItsNewNames() throws Exception {
        Workspace w = workspace();
        Path config = w.config("harbor.xml", "<dontWrapJar>false</dontWrapJar>\n"
                + "<headerType>gui</headerType>\n<jar>app.jar</jar>\n"
                + "<outfile>Harbor.exe</outfile>\n<errTitle>Harbor</errTitle>\n"
                + "<chdir>.</chdir>\n<priority>normal</priority>\n"
                + "<downloadUrl>https://adoptium.net/</downloadUrl>\n"
                + "<stayAlive>false</stayAlive>\n<restartOnCrash>false</restartOnCrash>\n"
                + "<icon>harbor.ico</icon>\n<jre>\n  <path>%JAVA_HOME%;%PATH%</path>\n"
                + "  <requiresJdk>false</requiresJdk>\n  <requires64Bit>true</requires64Bit>\n"
                + "  <minVersion>11</minVersion>\n  <maxVersion></maxVersion>\n"
                + "  <maxHeapPercent>60</maxHeapPercent>\n</jre>\n<messages>\n"
                + "  <jreNotFoundErr>Harbor needs Java 11 or later.</jreNotFoundErr>\n"
                + "</messages>");
        Workspace.Imported imp = w.importTo(config, "harbor.ini");
        assertEquals(0, imp.code, imp.warnings());
        // Outside the current folder, the build command names the files by their full paths.
        assertEquals(List.of("wrote " + temp.resolve("harbor.ini"),
                "strix-kit build " + shell(temp.resolve("harbor.ini")) + " -o "
                        + shell(temp.resolve("Harbor.exe"))), imp.err);
        imp.assertKey("launcher.jvmSearchSequence", "EJAVA_HOME;S;V;Y;");
        imp.assertKey("launcher.javaArchitecture", "64");
        imp.assertKey("launcher.minJavaVersion", "11");
        imp.assertKey("launcher.vmParameters", "-XX:MaxRAMPercentage=60");
        imp.assertKey("messages.noJvm", "Harbor needs Java 11 or later.");
        imp.assertKey("launcher.appName", "Harbor");
        imp.assertKey("splash.icon", "harbor.ico");
        KitCheck.buildAndShow(temp.resolve("harbor.ini"), imp, null);
    }

    @Test
    void aPomGivesItsFirstExecutionOverThePluginsConfigurationAndNamesTheOthers()
            throws Exception {
        Workspace w = workspace();
        Path pom = pom(w);
        Workspace.Imported gui = w.importTo(pom, "gui.ini");
        assertEquals(0, gui.code, gui.warnings());
        gui.assertWarned(pom + ":17: execution: the first execution, l4j-gui, is imported;"
                + " not l4j-cli (line 31): pick another with --execution ID");
        gui.assertKey("launcher.console", "0");
        gui.assertKey("launcher.mainClass", Workspace.MAIN);
        gui.assertKey("launcher.minJavaVersion", "17");
        gui.assertKey("launcher.vmParameters", "-Dharbor.mode=gui");
        gui.assertKey("launcher.classpath", "X1;");
        assertTrue(gui.text().startsWith("; Imported by strix-kit import from " + pom
                + " (the execution l4j-gui of the launch4j-maven-plugin)."), gui.ini);
        KitCheck.buildAndShow(temp.resolve("gui.ini"), gui, null);

        Workspace.Imported cli = w.importTo(pom, "cli.ini", "--execution", "l4j-cli");
        assertEquals(0, cli.code, cli.warnings());
        assertFalse(cli.warnings().contains("execution:"), cli.warnings());
        cli.assertKey("launcher.console", "1");
        cli.assertKey("launcher.mainClass", "org.harbor.Cli");
        cli.assertKey("launcher.minJavaVersion", "17");
        cli.assertKey("launcher.classpath", "X1;S0lib;");
        cli.assertWarned("classPath/jarLocation: the plugin lists the project's dependencies");
        KitCheck.buildAndShow(temp.resolve("cli.ini"), cli, null);
    }

    @Test
    void thePluginOrItsConfigurationAloneImportAsInThePom() throws Exception {
        Workspace w = workspace();
        Path plugin = w.file("plugin.xml", PLUGIN);
        Workspace.Imported fromPlugin = w.importTo(plugin, "plugin.ini");
        assertEquals(0, fromPlugin.code, fromPlugin.warnings());
        fromPlugin.assertKey("launcher.mainClass", Workspace.MAIN);
        fromPlugin.assertKey("launcher.minJavaVersion", "17");
        fromPlugin.assertWarned("execution: the first execution, l4j-gui");

        Path configuration = w.file("configuration.xml", "<configuration>\n"
                + "  <headerType>console</headerType>\n  <jar>app.jar</jar>\n"
                + "  <jre><minVersion>11</minVersion><opts><opt>-Xss4m</opt><opt>-Da=b</opt>"
                + "</opts></jre>\n</configuration>\n");
        Workspace.Imported alone = w.importTo(configuration, "configuration.ini");
        assertEquals(0, alone.code, alone.warnings());
        alone.assertKey("launcher.console", "1");
        alone.assertKey("launcher.vmParameters", "-Xss4m -Da=b");
        alone.assertKey("launcher.mainClass", Workspace.MAIN);
        KitCheck.buildAndShow(temp.resolve("configuration.ini"), alone, null);
    }

    @Test
    void mavenPropertiesStayAsWrittenWithAWarning() throws Exception {
        Workspace w = workspace();
        Path configuration = w.file("configuration.xml", "<configuration>\n"
                + "  <jar>${project.build.directory}/${project.build.finalName}.jar</jar>\n"
                + "  <outfile>${project.build.directory}/Harbor.exe</outfile>\n"
                + "  <jre><minVersion>${java.version.min}</minVersion></jre>\n"
                + "  <versionInfo><fileVersion>${project.version}.0</fileVersion></versionInfo>\n"
                + "</configuration>\n");
        Workspace.Imported imp = w.importTo(configuration, "props.ini");
        assertEquals(0, imp.code, imp.warnings());
        imp.assertKey("launcher.jar", "${project.build.directory}/${project.build.finalName}.jar");
        imp.assertKey("launcher.minJavaVersion", "${java.version.min}");
        imp.assertKey("version.productVersion", "${project.version}.0");
        imp.assertWarned(configuration + ":2: jar: a Maven property, kept as written",
                configuration + ":4: jre/minVersion: a Maven property",
                configuration + ":5: versionInfo/fileVersion: a Maven property");
        assertFalse(imp.keys.containsKey("launcher.mainClass"), imp.ini);
        assertTrue(imp.text().contains("mainClass is left out: strix-kit build takes the"
                + " Main-Class of the jar it wraps"), imp.ini);
        // Not the build command, which cannot fill in the properties: the Maven plugin's block.
        List<String> block = List.of("<plugin>", "  <groupId>org.strix</groupId>",
                "  <artifactId>strix-maven-plugin</artifactId>", "  <version>" + KitVersion.VERSION + "</version>",
                "  <executions>", "    <execution>", "      <goals>", "        <goal>build</goal>", "      </goals>",
                "      <configuration>", "        <ini>props.ini</ini>",
                "        <output>${project.build.directory}/Harbor.exe</output>", "      </configuration>",
                "    </execution>", "  </executions>", "</plugin>");
        assertEquals(block, imp.err.subList(imp.err.size() - block.size(), imp.err.size()), imp.err.toString());
        assertTrue(imp.err.stream().noneMatch(line -> line.startsWith("strix-kit build")), imp.err.toString());
        assertTrue(imp.text().contains("the strix-maven-plugin makes the launcher from this INI"), imp.ini);
    }

    @Test
    void aPluginBlockNamesTheIniFromThePomsFolderAndPutsTheDependenciesWhereTheClasspathLooks()
            throws Exception {
        Workspace w = workspace();
        // the pom's classPath, the INI, the lines the block holds for them (null: the line it must not hold)
        Object[][] cases = {
            {"", "app/strix/app.ini", "        <ini>strix/app.ini</ini>", "<libFolder>"},
            {"<classPath><mainClass>M</mainClass></classPath>", "elsewhere.ini",
                "        <ini>" + temp.resolve("elsewhere.ini") + "</ini>", "        <libFolder>.</libFolder>"},
            {"<classPath><mainClass>M</mainClass><jarLocation>lib/</jarLocation></classPath>", "app/a.ini",
                "        <ini>a.ini</ini>", "<libFolder>"},
            {"<classPath><mainClass>M</mainClass><jarLocation>%EXEDIR%\\deps</jarLocation></classPath>",
                "app/b.ini", "        <ini>b.ini</ini>", "        <libFolder>deps</libFolder>"},
            {"<classPath><mainClass>M</mainClass><addDependencies>false</addDependencies></classPath>",
                "app/c.ini", "        <ini>c.ini</ini>", "        <copyDependencies>false</copyDependencies>"},
        };
        for (Object[] c : cases) {
            Path pom = w.file("app/pom.xml", "<project><build><plugins><plugin>"
                    + "<artifactId>launch4j-maven-plugin</artifactId><configuration><jar>app.jar</jar>"
                    + "<outfile>target/R&amp;D.exe</outfile>" + c[0] + "</configuration></plugin></plugins>"
                    + "</build></project>\n");
            Files.createDirectories(temp.resolve((String) c[1]).getParent());
            Workspace.Imported imp = w.importTo(pom, (String) c[1]);
            assertEquals(0, imp.code, imp.warnings());
            assertTrue(imp.err.contains(c[2]), imp.err.toString());
            assertTrue(imp.err.contains("        <output>target/R&amp;D.exe</output>"), imp.err.toString());
            String folder = (String) c[3];
            if (folder.startsWith(" "))
                assertTrue(imp.err.contains(folder), c[0] + ": " + imp.err);
            else
                assertTrue(imp.err.stream().noneMatch(line -> line.contains(folder)), c[0] + ": " + imp.err);
        }
    }

    @Test
    void aFileAsTheEditorWritesItHoldsOnlyWhatIsSet() throws Exception {
        Workspace w = workspace();
        Path config = w.config("editor.xml", "  <dontWrapJar>false</dontWrapJar>\n"
                + "  <headerType>gui</headerType>\n  <jar>app.jar</jar>\n"
                + "  <outfile>Harbor.exe</outfile>\n  <errTitle></errTitle>\n"
                + "  <cmdLine></cmdLine>\n  <chdir>.</chdir>\n  <priority>normal</priority>\n"
                + "  <downloadUrl>http://java.com/download</downloadUrl>\n"
                + "  <supportUrl></supportUrl>\n  <stayAlive>false</stayAlive>\n"
                + "  <restartOnCrash>false</restartOnCrash>\n  <manifest></manifest>\n"
                + "  <icon></icon>\n  <classPath>\n    <mainClass></mainClass>\n"
                + "    <cp></cp>\n  </classPath>\n"
                + "  <singleInstance>\n    <mutexName></mutexName>\n"
                + "    <windowTitle></windowTitle>\n  </singleInstance>\n"
                + "  <jre>\n    <path></path>\n    <bundledJre64Bit>false</bundledJre64Bit>\n"
                + "    <bundledJreAsFallback>false</bundledJreAsFallback>\n"
                + "    <minVersion>1.8.0</minVersion>\n    <maxVersion></maxVersion>\n"
                + "    <jdkPreference>preferJre</jdkPreference>\n"
                + "    <initialHeapSize>0</initialHeapSize>\n    <maxHeapSize>0</maxHeapSize>\n"
                + "  </jre>\n  <splash>\n    <file></file>\n  </splash>\n"
                + "  <versionInfo>\n    <fileVersion></fileVersion>\n"
                + "    <txtFileVersion></txtFileVersion>\n"
                + "    <fileDescription></fileDescription>\n    <copyright></copyright>\n"
                + "    <productVersion></productVersion>\n"
                + "    <txtProductVersion></txtProductVersion>\n"
                + "    <productName></productName>\n    <companyName></companyName>\n"
                + "    <internalName></internalName>\n"
                + "    <originalFilename></originalFilename>\n  </versionInfo>\n"
                + "  <messages>\n    <startupErr></startupErr>\n"
                + "    <jreVersionErr></jreVersionErr>\n  </messages>");
        Workspace.Imported imp = w.importTo(config, "editor.ini");
        assertEquals(0, imp.code, imp.warnings());
        assertEquals(2, imp.err.size(), imp.warnings()); // wrote, then the build command
        assertEquals(List.of("launcher.appName", "launcher.console", "launcher.mainClass",
                "launcher.jar", "launcher.classpath", "launcher.jvmSearchSequence",
                "launcher.modernJava", "launcher.minJavaVersion", "launcher.workingDirectory",
                "launcher.useJavaw", "launcher.exitOnAppWindow", "launcher.javaDownloadUrl"),
                List.copyOf(imp.keys.keySet()));
        assertTrue(imp.commentedOut.isEmpty(), imp.ini);
        assertFalse(imp.ini.contains("[version]") || imp.ini.contains("[messages]"), imp.ini);
        KitCheck.buildAndShow(temp.resolve("editor.ini"), imp, null);
    }

    @Test
    void filesAreTakenFromTheConfigurationsFolderAndWrittenFromTheInisOrGivenWithJar()
            throws Exception {
        Workspace w = workspace();
        w.jar("other/build/given.jar", "org.harbor.Given");
        w.bitmap("conf/art/splash.bmp", 40, 30);
        Path config = w.config("conf/harbor.xml", "<jar>../app.jar</jar>\n"
                + "<icon>../harbor.ico</icon>\n<splash><file>art/splash.bmp</file></splash>");
        Files.createDirectories(temp.resolve("out"));
        Workspace.Imported imp = w.importTo(config, "out/harbor.ini");
        assertEquals(0, imp.code, imp.warnings());
        imp.assertKey("launcher.jar", "../app.jar");
        imp.assertKey("splash.icon", "../harbor.ico");
        imp.assertKey("splash.bitmap", "../conf/art/splash.bmp");
        imp.assertKey("launcher.mainClass", Workspace.MAIN);
        KitCheck.buildAndShow(temp.resolve("out/harbor.ini"), imp, null);

        Workspace.Imported given = w.importTo(config, "out/given.ini", "--jar",
                temp.resolve("other/build/given.jar").toString());
        assertEquals(0, given.code, given.warnings());
        given.assertKey("launcher.jar", "../other/build/given.jar");
        given.assertKey("launcher.mainClass", "org.harbor.Given");
        assertTrue(given.text().contains("The jar given with --jar goes inside the launcher, in"
                + " place of ../app.jar."), given.ini);
        KitCheck.buildAndShow(temp.resolve("out/given.ini"), given, null);
    }

    @Test
    void aPomsPluginManagementGivesWhatThePluginLeavesOut() throws Exception {
        Workspace w = workspace();
        Path pom = w.file("pom.xml", "<project>\n<build>\n<pluginManagement><plugins><plugin>\n"
                + "  <artifactId>launch4j-maven-plugin</artifactId><version>2.5.0</version>\n"
                + "  <configuration><jar>app.jar</jar><jre><minVersion>21</minVersion></jre>\n"
                + "  <errTitle>Managed</errTitle></configuration>\n"
                + "</plugin></plugins></pluginManagement>\n<plugins><plugin>\n"
                + "  <artifactId>launch4j-maven-plugin</artifactId>\n"
                + "  <configuration><errTitle>Harbor</errTitle></configuration>\n"
                + "  <executions><execution><id>exe</id><configuration>\n"
                + "    <headerType>console</headerType>\n"
                + "  </configuration></execution></executions>\n"
                + "</plugin></plugins>\n</build>\n</project>\n");
        Workspace.Imported imp = w.importTo(pom, "managed.ini");
        assertEquals(0, imp.code, imp.warnings());
        imp.assertKey("launcher.console", "1");
        imp.assertKey("launcher.minJavaVersion", "21");
        imp.assertKey("launcher.appName", "Harbor");
        imp.assertKey("launcher.mainClass", Workspace.MAIN);
        KitCheck.buildAndShow(temp.resolve("managed.ini"), imp, null);
    }

    /** A path as the printed command writes it: a word of the POSIX shell. */
    private static String shell(Path p) {
        return Importer.Shell.quote(p.toString());
    }
}
