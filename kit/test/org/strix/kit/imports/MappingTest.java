package org.strix.kit.imports;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.stream.Stream;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.MethodSource;

/**
 * One configuration for each row of the mapping: what the INI holds, what is
 * warned, and that strix-kit build makes a launcher holding exactly that.
 */
class MappingTest {
    @TempDir
    Path temp;

    /** A row: the elements inside launch4jConfig, and what the import must make of them. */
    static final class Row {
        final String name;
        final String body;
        final Map<String, String> keys = new LinkedHashMap<>();
        final Map<String, String> commented = new LinkedHashMap<>();
        final List<String> absent = new ArrayList<>();
        final List<String> warnings = new ArrayList<>();
        final List<String> args = new ArrayList<>();
        boolean quiet;
        int warningCount = -1;

        Row(String name, String body) {
            this.name = name;
            this.body = body;
        }

        Row key(String key, String value) {
            keys.put(key, value);
            return this;
        }

        Row commented(String key, String value) {
            commented.put(key, value);
            return this;
        }

        Row absent(String... keys) {
            absent.addAll(List.of(keys));
            return this;
        }

        Row warns(String... parts) {
            warnings.addAll(List.of(parts));
            return this;
        }

        /** No warning at all. */
        Row quiet() {
            quiet = true;
            return this;
        }

        /** Exactly that many warnings on standard error. */
        Row warnings(int count) {
            warningCount = count;
            return this;
        }

        Row args(String... more) {
            args.addAll(List.of(more));
            return this;
        }

        @Override
        public String toString() {
            return name;
        }
    }

    private static final String JAR = "<jar>app.jar</jar>";

    static Row row(String name, String body) {
        return new Row(name, body);
    }

    static Stream<Row> rows() {
        return Stream.of(
                row("headerType gui", "<headerType>gui</headerType>" + JAR)
                        .key("launcher.console", "0").key("launcher.useJavaw", "1").quiet(),
                row("headerType 0", "<headerType>0</headerType>" + JAR)
                        .key("launcher.console", "0").key("launcher.useJavaw", "1"),
                row("headerType console", "<headerType>console</headerType>" + JAR)
                        .key("launcher.console", "1").absent("launcher.useJavaw",
                                "launcher.exitOnAppWindow"),
                row("headerType 1", "<headerType>1</headerType>" + JAR)
                        .key("launcher.console", "1"),
                row("jar wrapped", "<headerType>gui</headerType>" + JAR
                        + "<classPath><mainClass>org.harbor.Other</mainClass>"
                        + "<cp>lib/extra.jar</cp></classPath>")
                        .key("launcher.jar", "app.jar")
                        .key("launcher.classpath", "X1;A0lib\\extra.jar;")
                        .key("launcher.mainClass", "org.harbor.Other"),
                row("jar not wrapped, main class from its manifest",
                        "<dontWrapJar>true</dontWrapJar><jar>app.jar</jar>")
                        .absent("launcher.jar").key("launcher.classpath", "A1app.jar;")
                        .key("launcher.mainClass", Workspace.MAIN),
                row("jar not wrapped, %EXEDIR% dropped",
                        "<dontWrapJar>true</dontWrapJar><jar>%EXEDIR%/app.jar</jar>"
                                + "<classPath><mainClass>org.harbor.Other</mainClass></classPath>")
                        .key("launcher.classpath", "A1app.jar;")
                        .key("launcher.mainClass", "org.harbor.Other"),
                row("outfile", JAR + "<outfile>Ledger.exe</outfile>")
                        .key("launcher.appName", "Ledger").warns("strix-kit build "),
                row("errTitle", JAR + "<errTitle>Harbor Ledger</errTitle>")
                        .key("launcher.appName", "Harbor Ledger")
                        .key("messages.errorTitle", "Harbor Ledger"),
                row("appName from productName", JAR + "<outfile>x.exe</outfile><versionInfo>"
                        + "<productName>Harbor</productName></versionInfo>")
                        .key("launcher.appName", "Harbor").key("version.productName", "Harbor"),
                row("appName from the jar", JAR).key("launcher.appName", "app"),
                row("cmdLine", JAR + "<cmdLine>--open \"%EXEDIR%\\data\"</cmdLine>")
                        .key("launcher.appArguments", "--open \"%EXEDIR%\\data\"").quiet(),
                row("cmdLine with another variable", JAR + "<cmdLine>%USERPROFILE%</cmdLine>")
                        .key("launcher.appArguments", "%USERPROFILE%")
                        .warns("cmdLine: %USERPROFILE% is passed as written"),
                row("chdir .", JAR + "<chdir>.</chdir>").key("launcher.workingDirectory", ".")
                        .quiet(),
                row("chdir %EXEDIR%", JAR + "<chdir>%EXEDIR%</chdir>")
                        .key("launcher.workingDirectory", "%EXEDIR%")
                        .warns("chdir: kept as written"),
                row("downloadUrl, supportUrl", JAR + "<downloadUrl>https://adoptium.net/"
                        + "</downloadUrl><supportUrl>http://harbor.example/help</supportUrl>")
                        .key("launcher.javaDownloadUrl", "https://adoptium.net/")
                        .key("launcher.supportUrl", "http://harbor.example/help").quiet(),
                row("downloadUrl not a web address", JAR
                        + "<downloadUrl>ftp://java.example/</downloadUrl>")
                        .commented("launcher.javaDownloadUrl", "ftp://java.example/")
                        .warns("downloadUrl: the launcher opens only http:// and https://"),
                row("stayAlive", JAR + "<stayAlive>true</stayAlive>")
                        .key("launcher.waitForJava", "1"),
                row("stayAlive false", JAR + "<stayAlive>false</stayAlive>")
                        .absent("launcher.waitForJava").quiet(),
                row("icon", JAR + "<icon>art/app.ico</icon>").key("splash.icon", "art/app.ico"),
                row("icon missing", JAR + "<icon>art/none.ico</icon>")
                        .commented("splash.icon", "art/none.ico")
                        .warns("icon: art/none.ico is missing"),
                row("classPath/cp and preCp", JAR + "<classPath><mainClass>" + Workspace.MAIN
                        + "</mainClass><preCp>conf</preCp><cp>lib/*.jar</cp><cp>plugins/*</cp>"
                        + "<cp>%EXTRA_CP%</cp><cp>lib\\a.jar;classes</cp>"
                        + "<cp>%EXEDIR%\\lib\\b.jar</cp><cp>%APPDATA%\\x.jar</cp>"
                        + "<cp>lib/</cp></classPath>")
                        .key("launcher.classpath", "X1;D0conf;S0lib;S0plugins;E0EXTRA_CP;"
                                + "A0lib\\a.jar;D0classes;A0lib\\b.jar;D0lib;")
                        .warns("classPath/cp: %APPDATA%\\x.jar: the launcher fills in no"
                                + " variable"),
                row("no classPath, wrapped jar", JAR).key("launcher.classpath", "X1;")
                        .key("launcher.mainClass", Workspace.MAIN),
                row("singleInstance", JAR + "<singleInstance><mutexName>Harbor\\Ledger"
                        + "</mutexName><windowTitle>Harbor Ledger</windowTitle>"
                        + "</singleInstance>")
                        .key("launcher.singleInstance", "Harbor_Ledger")
                        .key("launcher.singleInstanceWindow", "Harbor Ledger")
                        .warns("singleInstance/mutexName: a name holds no backslash"),
                row("jre/path list with a bound", JAR + "<jre><path>%JAVA_HOME%;%PATH%;"
                        + "%HARBOR_JAVA%;jre;C:\\Java\\jdk17\\</path><minVersion>17</minVersion>"
                        + "</jre>")
                        .key("launcher.jvmSearchSequence",
                                "EJAVA_HOME;S;EHARBOR_JAVA;Rjre;AC:\\Java\\jdk17;V;Y;")
                        .key("launcher.minJavaVersion", "17").key("launcher.modernJava", "1"),
                row("jre/path as fallback", JAR + "<jre><path>runtime</path>"
                        + "<bundledJreAsFallback>true</bundledJreAsFallback>"
                        + "<minVersion>1.8.0</minVersion></jre>")
                        .key("launcher.jvmSearchSequence", "EJAVA_HOME;V;Y;S;Rruntime;"),
                row("jre/path as fallback, its variables and path in their place", JAR
                        + "<jre><path>%HARBOR_JAVA%;runtime;%JAVA_HOME%;%PATH%</path>"
                        + "<bundledJreAsFallback>true</bundledJreAsFallback>"
                        + "<minVersion>1.8.0</minVersion></jre>")
                        .key("launcher.jvmSearchSequence", "EHARBOR_JAVA;EJAVA_HOME;S;V;Y;Rruntime;"),
                row("jre/path of the editor's variables, no bound, 3.50's names false", JAR
                        + "<jre><path>%JAVA_HOME%;%PATH%</path><requiresJdk>false</requiresJdk>"
                        + "<requires64Bit>false</requires64Bit><minVersion></minVersion>"
                        + "<maxVersion></maxVersion></jre>")
                        .key("launcher.jvmSearchSequence", "EJAVA_HOME;S;").quiet(),
                row("jre/path with no bound, a 3.50 name set", JAR + "<jre><path>%JAVA_HOME%;%PATH%"
                        + "</path><requires64Bit>true</requires64Bit></jre>")
                        .key("launcher.jvmSearchSequence", "EJAVA_HOME;S;V;Y;"),
                row("jre/path with no bound", JAR + "<jre><path>%EXEDIR%\\jre</path></jre>")
                        .key("launcher.jvmSearchSequence", "Rjre;"),
                row("jre/path list with no bound", JAR + "<jre><path>jre;%JAVA_HOME%;%PATH%"
                        + "</path></jre>")
                        .key("launcher.jvmSearchSequence", "Rjre;EJAVA_HOME;S;"),
                row("no jre", JAR).key("launcher.jvmSearchSequence", "EJAVA_HOME;V;Y;S;")
                        .key("launcher.modernJava", "1").absent("launcher.minJavaVersion"),
                row("minVersion, maxVersion", JAR + "<jre><minVersion>1.8.0_202</minVersion>"
                        + "<maxVersion>21</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "1.8.0_202")
                        .key("launcher.maxJavaVersion", "21"),
                row("maxVersion below minVersion", JAR + "<jre><minVersion>17</minVersion>"
                        + "<maxVersion>11.0.2</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "17")
                        .commented("launcher.maxJavaVersion", "11.0.2")
                        .warns("jre/maxVersion: below minVersion 17"),
                // The bounds as the kit and the launcher compare them: a maximum names a
                // family (17 holds 17.0.2), 1.8 and 8 are one, equal bounds hold one version.
                row("maxVersion a family above minVersion", JAR + "<jre><minVersion>17.0.2"
                        + "</minVersion><maxVersion>17</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "17.0.2")
                        .key("launcher.maxJavaVersion", "17").quiet(),
                row("minVersion and maxVersion equal", JAR + "<jre><minVersion>11.0.2"
                        + "</minVersion><maxVersion>11.0.2</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "11.0.2")
                        .key("launcher.maxJavaVersion", "11.0.2").quiet(),
                row("1.8.0_202 and 8 one family", JAR + "<jre><minVersion>1.8.0_202"
                        + "</minVersion><maxVersion>8</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "1.8.0_202")
                        .key("launcher.maxJavaVersion", "8").quiet(),
                row("8 and 1.8.0_202 one family", JAR + "<jre><minVersion>8</minVersion>"
                        + "<maxVersion>1.8.0_202</maxVersion></jre>")
                        .key("launcher.minJavaVersion", "8")
                        .key("launcher.maxJavaVersion", "1.8.0_202").quiet(),
                row("maxVersion of an older family", JAR + "<jre><minVersion>1.8.0_202"
                        + "</minVersion><maxVersion>1.7</maxVersion></jre>")
                        .commented("launcher.maxJavaVersion", "1.7")
                        .warns("jre/maxVersion: below minVersion 1.8.0_202"),
                row("minVersion not a version", JAR + "<jre><minVersion>11.0.2+9</minVersion>"
                        + "</jre>")
                        .commented("launcher.minJavaVersion", "11.0.2+9")
                        .warns("jre/minVersion: '11.0.2+9' is not a version"),
                row("runtimeBits 64", JAR + "<jre><runtimeBits>64</runtimeBits></jre>")
                        .key("launcher.javaArchitecture", "64"),
                row("runtimeBits 32", JAR + "<jre><runtimeBits>32</runtimeBits></jre>")
                        .key("launcher.javaArchitecture", "32"),
                row("runtimeBits 64/32", JAR + "<jre><runtimeBits>64/32</runtimeBits></jre>")
                        .absent("launcher.javaArchitecture")
                        .warns("jre/runtimeBits: 64/32: runtimes of either architecture"),
                row("runtimeBits 32/64", JAR + "<jre><runtimeBits>32/64</runtimeBits></jre>")
                        .absent("launcher.javaArchitecture").warns("preference for 32-bit"),
                row("requires64Bit", JAR + "<jre><requires64Bit>true</requires64Bit></jre>")
                        .key("launcher.javaArchitecture", "64"),
                row("jdkPreference jreOnly", JAR + "<jre><jdkPreference>jreOnly</jdkPreference>"
                        + "</jre>").warns("jre/jdkPreference: jreOnly: a JRE and a JDK"),
                row("jdkPreference jdkOnly", JAR + "<jre><jdkPreference>jdkOnly</jdkPreference>"
                        + "</jre>").warns("jre/jdkPreference: jdkOnly"),
                row("requiresJdk", JAR + "<jre><requiresJdk>true</requiresJdk></jre>")
                        .warns("jre/requiresJdk: a JRE and a JDK are accepted alike"),
                row("heap sizes", JAR + "<jre><initialHeapSize>64</initialHeapSize>"
                        + "<maxHeapSize>1024</maxHeapSize></jre>")
                        .key("launcher.vmParameters", "-Xms64m -Xmx1024m"),
                row("heap percents", JAR + "<jre><initialHeapPercent>10</initialHeapPercent>"
                        + "<maxHeapPercent>75</maxHeapPercent></jre>")
                        .key("launcher.vmParameters",
                                "-XX:InitialRAMPercentage=10 -XX:MaxRAMPercentage=75"),
                row("heap percents at the ends", JAR + "<jre><initialHeapPercent>1"
                        + "</initialHeapPercent><maxHeapPercent>100</maxHeapPercent></jre>")
                        .key("launcher.vmParameters",
                                "-XX:InitialRAMPercentage=1 -XX:MaxRAMPercentage=100").quiet(),
                row("heap percent over 100", JAR + "<jre><maxHeapPercent>101</maxHeapPercent>"
                        + "</jre>")
                        .absent("launcher.vmParameters")
                        .warns("jre/maxHeapPercent: '101' is not a number from 1 to 100"),
                row("heap size and percent", JAR + "<jre><maxHeapSize>512</maxHeapSize>"
                        + "<maxHeapPercent>50</maxHeapPercent></jre>")
                        .key("launcher.vmParameters", "-Xmx512m")
                        .warns("jre/maxHeapPercent: both a size and a percent"),
                row("opt and opts/opt", JAR + "<jre><opt>-Dharbor.home=\"%EXEDIR%\""
                        + " -Dharbor.exe=%EXEFILE%</opt><opts><opt>-Xss2m</opt></opts></jre>")
                        .key("launcher.vmParameters",
                                "-Dharbor.home=\"%EXEDIR%\" -Dharbor.exe=%EXEFILE% -Xss2m")
                        .quiet(),
                row("opt wrapped in quotes", JAR + "<jre><opt>\"-Dharbor.title=Harbor Ledger\""
                        + "</opt></jre>")
                        .key("launcher.vmParameters", "\"-Dharbor.title=Harbor Ledger\""),
                row("opt with another variable", JAR + "<jre><opt>-Dhome=%APPDATA%\\Harbor"
                        + "</opt></jre>")
                        .key("launcher.vmParameters", "-Dhome=%APPDATA%\\Harbor")
                        .warns("jre/opt: %APPDATA% is passed as written"),
                row("splash", JAR + "<splash><file>art/splash.bmp</file></splash>")
                        .key("splash.bitmap", "art/splash.bmp").key("launcher.showSplash", "1")
                        .key("launcher.exitOnAppWindow", "1")
                        .key("launcher.splashTimeout", "60")
                        .key("launcher.splashTimeoutError", "1"),
                row("splash missing", JAR + "<splash><file>none.bmp</file></splash>")
                        .commented("splash.bitmap", "none.bmp")
                        .commented("launcher.showSplash", "1")
                        .warns("splash/file: none.bmp is missing"),
                row("splash not a 24-bit bitmap", JAR + "<splash><file>art/app.ico</file>"
                        + "</splash>")
                        .commented("splash.bitmap", "art/app.ico")
                        .warns("splash/file: art/app.ico is refused by the kit: neither a BMP nor a PNG"),
                row("splash waitForWindow false", JAR + "<splash><file>art/splash.bmp</file>"
                        + "<waitForWindow>false</waitForWindow><timeout>15</timeout>"
                        + "<timeoutErr>false</timeoutErr></splash>")
                        .key("launcher.exitOnAppWindow", "0")
                        .key("launcher.splashTimeout", "15")
                        .key("launcher.splashTimeoutError", "0"),
                row("splash timeout, console", "<headerType>console</headerType>" + JAR
                        + "<splash><file>art/splash.bmp</file><timeout>15</timeout>"
                        + "<timeoutErr>true</timeoutErr></splash>")
                        .absent("launcher.splashTimeout", "launcher.splashTimeoutError",
                                "launcher.showSplash")
                        .warns("splash/timeout: the console build has no splash",
                                "splash/timeoutErr: the console build"),
                row("versionInfo", JAR + "<outfile>Ledger.exe</outfile><versionInfo>"
                        + "<fileVersion>2.1.0.7</fileVersion><txtFileVersion>2.1.0.7"
                        + "</txtFileVersion><fileDescription>Harbor Ledger</fileDescription>"
                        + "<copyright>(c) Harbor</copyright><productVersion>2.1.0.7"
                        + "</productVersion><txtProductVersion>2.1.0.7</txtProductVersion>"
                        + "<productName>Harbor Ledger</productName><companyName>Harbor Ltd"
                        + "</companyName><internalName>Ledger</internalName>"
                        + "<originalFilename>Ledger.exe</originalFilename>"
                        + "<trademarks>Harbor(TM)</trademarks><language>GERMAN_SWISS</language>"
                        + "</versionInfo>")
                        .key("version.productVersion", "2.1.0.7")
                        .key("version.fileDescription", "Harbor Ledger")
                        .key("version.legalCopyright", "(c) Harbor")
                        .key("version.productName", "Harbor Ledger")
                        .key("version.companyName", "Harbor Ltd")
                        .key("version.trademarks", "Harbor(TM)")
                        .key("version.language", "0807"),
                row("versionInfo productVersion alone", JAR + "<versionInfo><productVersion>3.0"
                        + "</productVersion><language>ENGLISH_US</language></versionInfo>")
                        .key("version.productVersion", "3.0").key("version.language", "0409"),
                row("versionInfo texts the kit makes", JAR + "<outfile>Ledger.exe</outfile>"
                        + "<versionInfo><fileVersion>1.0.0.0</fileVersion><txtFileVersion>1.0"
                        + " beta</txtFileVersion><txtProductVersion>one</txtProductVersion>"
                        + "<internalName>ledger-core</internalName><originalFilename>L.exe"
                        + "</originalFilename></versionInfo>")
                        .warns("versionInfo/txtFileVersion: the kit writes FileVersion itself as"
                                + " 1.0.0.0", "versionInfo/txtProductVersion",
                                "versionInfo/internalName: the kit writes InternalName itself as"
                                        + " Ledger",
                                "versionInfo/originalFilename"),
                row("fileVersion the kit refuses", JAR + "<versionInfo><fileVersion>VERSION"
                        + "</fileVersion><productName>Harbor</productName></versionInfo>")
                        .commented("version.productVersion", "VERSION")
                        .key("version.productName", "Harbor")
                        .warns("versionInfo/fileVersion: 'VERSION' is not one to four dotted"),
                row("messages", JAR + "<messages><jreNotFoundErr>Harbor needs Java 17."
                        + "</jreNotFoundErr><jreVersionErr>Harbor needs Java 17.</jreVersionErr>"
                        + "<startupErr>Harbor could not start.</startupErr><launcherErr>Harbor"
                        + " failed: C:\\temp</launcherErr></messages>")
                        .key("messages.noJvm", "Harbor needs Java 17.")
                        .key("messages.jvmNotStarted", "Harbor could not start.")
                        .key("messages.internalError", "Harbor failed: C:\\temp").quiet(),
                row("messages that differ", JAR + "<messages><jreNotFoundErr>No Java."
                        + "</jreNotFoundErr><jreVersionErr>Java too old.</jreVersionErr>"
                        + "</messages>")
                        .key("messages.noJvm", "No Java.")
                        .warns("messages/jreVersionErr: the launcher has one message"),
                row("bundledJreErr of older versions", JAR + "<messages><bundledJreErr>No Java"
                        + " beside Harbor.</bundledJreErr></messages>")
                        .key("messages.noJvm", "No Java beside Harbor.")
                        .key("messages.directoryJvmDamaged", "No Java beside Harbor.").quiet(),
                row("bundledJreErr beside jreVersionErr", JAR + "<messages><jreVersionErr>Harbor"
                        + " needs Java 17.</jreVersionErr><bundledJreErr>The Java beside Harbor"
                        + " is damaged.</bundledJreErr></messages>")
                        .key("messages.noJvm", "Harbor needs Java 17.")
                        .key("messages.directoryJvmDamaged", "The Java beside Harbor is damaged.")
                        .quiet(),
                row("instanceAlreadyExistsMsg", JAR + "<messages><instanceAlreadyExistsMsg>"
                        + "Already running.</instanceAlreadyExistsMsg></messages>")
                        .warns("messages/instanceAlreadyExistsMsg: no message"),
                row("no equivalents", JAR + "<priority>high</priority><customProcName>true"
                        + "</customProcName><var>HARBOR=1</var><manifest>app.manifest</manifest>"
                        + "<restartOnCrash>true</restartOnCrash>")
                        .warns("priority: high", "customProcName:", "var: HARBOR=1",
                                "manifest: app.manifest is not used", "restartOnCrash:"),
                row("defaults that need no warning", JAR + "<priority>normal</priority>"
                        + "<customProcName>false</customProcName><restartOnCrash>false"
                        + "</restartOnCrash><jre><jdkPreference>preferJre</jdkPreference>"
                        + "<bundledJre64Bit>false</bundledJre64Bit><bundledJreAsFallback>false"
                        + "</bundledJreAsFallback></jre>").quiet(),
                // One warning for each element's name, however often it comes.
                row("the same element many times", JAR + "\n<obj>a.o</obj>".repeat(1000)
                        + "<jre><opt>%A%</opt><opt>%B%</opt></jre>")
                        .warns("app.xml:4: obj: no equivalent: left out (and 999 more warnings"
                                + " about obj, the last at line 1003)",
                                "jre/opt: %A% is passed as written",
                                "(and 1 more warning about jre/opt, the last at line 1003)")
                        .warnings(2),
                row("any other element", JAR + "<obj>w32api/crt2.o</obj><jre><gc>parallel</gc>"
                        + "</jre>")
                        .warns("obj: no equivalent", "jre/gc: no equivalent"),
                row("--main-class over the configuration's", JAR + "<classPath><mainClass>"
                        + "org.harbor.Other</mainClass></classPath>")
                        .args("--main-class", "org.harbor.Given")
                        .key("launcher.mainClass", "org.harbor.Given"));
    }

    private Workspace workspace() throws IOException {
        Workspace w = new Workspace(temp);
        w.jar("app.jar", Workspace.MAIN);
        w.bitmap("art/splash.bmp", 32, 20);
        w.icon("art/app.ico");
        return w;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("rows")
    void eachRowImportsAndBuilds(Row row) throws Exception {
        Workspace w = workspace();
        Path config = w.config("app.xml", row.body);
        Workspace.Imported imported = w.importTo(config, "app.ini", row.args.toArray(new String[0]));
        assertEquals(0, imported.code, imported.warnings());
        for (Map.Entry<String, String> e : row.keys.entrySet())
            imported.assertKey(e.getKey(), e.getValue());
        for (Map.Entry<String, String> e : row.commented.entrySet()) {
            assertEquals(e.getValue(), imported.commentedOut.get(e.getKey()),
                    e.getKey() + " commented out in\n" + imported.ini);
            assertNull(imported.get(e.getKey()), imported.ini);
        }
        for (String key : row.absent)
            assertFalse(imported.keys.containsKey(key), key + " in\n" + imported.ini);
        imported.assertWarned(row.warnings.toArray(new String[0]));
        List<String> warnings = new ArrayList<>(imported.err);
        warnings.removeIf(l -> l.startsWith("wrote ") || l.startsWith("strix-kit build "));
        if (row.quiet)
            assertEquals(List.of(), warnings);
        if (row.warningCount >= 0)
            assertEquals(row.warningCount, warnings.size(), imported.warnings());
        for (String line : warnings)
            assertTrue(line.startsWith(config + ":"), line);
        // Each warning is also beside its key, or among what was not carried over.
        for (String line : warnings) {
            String text = line.replaceFirst("^[^:]*:[0-9]+: ", "");
            String words = text.split(" ")[0];
            assertTrue(imported.ini.contains("; " + words) || imported.ini.contains(";   "
                    + words), "no comment for: " + line + "\n" + imported.ini);
        }
        KitCheck.buildAndShow(temp.resolve("app.ini"), imported, null);
    }
}
