package org.strix.kit.ship;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.PackageSection;
import org.strix.kit.config.Problem;
import org.strix.kit.config.Rules;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What a package will hold, settled from the configuration before anything is written: the
 * product's names and codes, the files of lib and of the folder's top, and the runtime. Every
 * problem is the INI's, with its line; the launcher's classpath and search gain the app folder's
 * lib and jre.
 */
final class Plan {
    static final String LIB = "lib", JRE = "jre";
    private static final int MAX_MAJOR = 255, MAX_MINOR = 255, MAX_BUILD = 65535, MAX_PARTS = 4, MIN_PARTS = 2;

    final Product product = new Product();
    /** productVersion as written: the outputs' names. */
    String versionText = "";
    List<Inputs.Source> lib = new ArrayList<>(), files = new ArrayList<>();
    Path runtime;
    List<RuntimeFolder.Item> runtimeItems = new ArrayList<>();

    private final Config config;
    private final String iniDir;
    private Path outDir;
    private final List<Problem> problems;

    private Plan(Config config, String iniDir, List<Problem> problems) {
        this.config = config;
        this.iniDir = iniDir;
        this.problems = problems;
    }

    /** The plan of a configuration; defaultLib stands for [package] lib when the INI has none. */
    static Plan settle(Config config, String iniDir, String iniName, List<Path> defaultLib, Path outDir,
            List<Problem> problems) {
        Plan plan = new Plan(config, iniDir, problems);
        plan.outDir = outDir;
        plan.product.iniName = iniName;
        plan.texts();
        plan.version();
        plan.codes();
        plan.inputs(defaultLib);
        plan.launcherItems();
        return plan;
    }

    private int line(int id) {
        int line = config.lineOf(id);
        return line != 0 ? line : config.launcherLine;
    }

    private int versionLine(String key) {
        return config.versionLines.getOrDefault(key, 0);
    }

    /** A text the installer's tables hold: Windows-1252 only. */
    private void check1252(String what, String text, int line) {
        if (WindowsNames.in1252(text))
            return;
        problems.add(new Problem(line, what + ": '" + WindowsNames.firstOutside1252(text) + "' is not in Windows-1252, "
                + "which the installer's tables are in", "write the text in Windows-1252's characters (é and € are"
                        + " fine, Д and 中 are not)"));
    }

    /** The names and texts the installer shows. */
    private void texts() {
        PackageSection p = config.packaging;
        String appName = config.texts.getOrDefault(ConfigTable.ITEM_APP_NAME, "");
        product.appName = appName;
        if (appName.isEmpty()) {
            problems.add(new Problem(config.launcherLine, "package needs appName in [launcher]: it names the "
                    + "app folder, the exe, the shortcut and the install folder", "add appName = Harbor Ledger", true));
        } else {
            String fault = WindowsNames.fault(appName);
            if (fault != null)
                problems.add(new Problem(line(ConfigTable.ITEM_APP_NAME), "appName = " + appName + ": " + fault
                        + "; it names the app folder and the exe", "choose a name Windows can hold as a file name"));
            check1252("appName", appName, line(ConfigTable.ITEM_APP_NAME));
        }
        String productName = config.version.strings.getOrDefault("ProductName", "");
        product.productName = productName.isEmpty() ? appName : productName;
        check1252("productName", productName, versionLine("productName"));
        product.company = config.version.strings.getOrDefault("CompanyName", "");
        check1252("companyName", product.company, versionLine("companyName"));
        product.perMachine = p.perMachine;
        product.desktopShortcut = p.desktopShortcut;
        product.fileTypes.addAll(p.fileTypes);
        product.fileTypeDescription = p.fileTypeDescription.isEmpty() ? product.productName + " document"
                : p.fileTypeDescription;
        check1252("fileTypeDescription", p.fileTypeDescription, p.fileTypeDescriptionLine);
        product.supportUrl = config.texts.getOrDefault(ConfigTable.ITEM_SUPPORT_URL, "");
        check1252("supportUrl", product.supportUrl, line(ConfigTable.ITEM_SUPPORT_URL));
    }

    /** productVersion as Windows Installer reads it: two to four numbers, 255.255.65535 at most. */
    private void version() {
        String text = config.version.strings.getOrDefault("ProductVersion", "");
        int line = versionLine("productVersion");
        versionText = text;
        if (text.isEmpty()) {
            // A productVersion written but refused by the [version] rules has its own line already.
            if (line == 0)
                problems.add(new Problem(config.packaging.line, "package needs productVersion in [version]: it is the "
                        + "installer's version, which upgrades compare", "add [version] productVersion = 1.2.0", true));
            return;
        }
        String[] parts = text.split("\\.", -1);
        long[] limits = {MAX_MAJOR, MAX_MINOR, MAX_BUILD, MAX_BUILD};
        boolean ok = parts.length >= MIN_PARTS && parts.length <= MAX_PARTS;
        StringBuilder numbers = new StringBuilder();
        for (int i = 0; ok && i < parts.length; i++) {
            Long v = parts[i].isEmpty() || parts[i].charAt(0) == '+' || parts[i].charAt(0) == '-' ? null
                    : Rules.parseInteger(parts[i], 0, limits[i]);
            ok = v != null;
            numbers.append(i == 0 ? "" : ".").append(v);
        }
        if (!ok) {
            problems.add(new Problem(line, "productVersion = " + text + ": an installer's version is two to four "
                    + "numbers, at most 255.255.65535", "write the numbers only, such as 1.2.0 (no -SNAPSHOT)"));
            return;
        }
        product.version = numbers.toString();
        if (parts.length == MAX_PARTS)
            config.warnings.add(new Problem(line, "productVersion = " + text + ": Windows Installer ignores the "
                    + "fourth number, so " + product.threeNumbers() + ".x are one version to it: a rebuild with another "
                    + "fourth number neither upgrades nor installs beside it", "count versions in the first three"));
    }

    private void codes() {
        PackageSection p = config.packaging;
        if (!p.upgradeCode.isEmpty()) {
            product.upgradeCode = Uuid5.parse(p.upgradeCode);
            return;
        }
        if (product.company.isEmpty()) {
            problems.add(new Problem(p.line, "the installer needs an upgrade code, which must never change once "
                    + "shipped: without companyName there is none to make", "add [version] companyName = (the code "
                    + "comes from companyName/appName), or [package] upgradeCode = a GUID of your own", true));
            return;
        }
        product.upgradeCode = Uuid5.of(Uuid5.NAMESPACE, product.company + "/" + product.appName);
    }

    private void inputs(List<Path> defaultLib) {
        PackageSection p = config.packaging;
        if (!p.lib.isEmpty()) {
            lib = Inputs.resolve(p.lib, iniDir, "lib", p.libLine, problems);
        } else if (defaultLib != null) {
            for (Path jar : defaultLib)
                lib.add(new Inputs.Source(jar, jar.getFileName().toString()));
        }
        files = Inputs.resolve(p.files, iniDir, "files", p.filesLine, problems);
        Map<String, String> top = new HashMap<>();
        if (!product.appName.isEmpty())
            top.put(WindowsNames.folded(product.appName + ".exe"), "the launcher");
        if (!lib.isEmpty())
            top.put(WindowsNames.folded(LIB), "the lib folder");
        if (!p.runtime.isEmpty())
            top.put(WindowsNames.folded(JRE), "the runtime's folder");
        names(files, "files", p.filesLine, top);
        names(lib, "lib", p.libLine, new HashMap<>());
        if (!p.runtime.isEmpty()) {
            runtime = Inputs.resolvePath(iniDir, p.runtime.replace('\\', '/'));
            String architecture = config.texts.getOrDefault(ConfigTable.ITEM_JAVA_ARCHITECTURE, "");
            if (inside(outDir, runtime)) {
                problems.add(new Problem(p.runtimeLine, "runtime = " + p.runtime + " holds the output folder, which would "
                        + "be copied into itself", "write the outputs elsewhere with -o"));
                return;
            }
            List<RuntimeFolder.Item> items = RuntimeFolder.check(p.runtime, runtime, architecture, p.runtimeLine, problems);
            runtimeItems = items == null ? new ArrayList<>() : items;
        }
    }

    /** Whether folder lies in (or is) outer, however either is reached. */
    private static boolean inside(Path folder, Path outer) {
        try {
            return folder != null && folder.toRealPath().startsWith(outer.toRealPath());
        } catch (java.io.IOException | SecurityException e) {
            return false;
        }
    }

    /** The names one folder gets: ones Windows holds, in Windows-1252, none twice. */
    private void names(List<Inputs.Source> sources, String key, int line, Map<String, String> taken) {
        List<Inputs.Source> kept = new ArrayList<>();
        Map<String, Path> paths = new HashMap<>();
        for (Inputs.Source s : sources) {
            String folded = WindowsNames.folded(s.name);
            Path before = paths.get(folded);
            if (before != null && org.strix.kit.io.FileIo.sameFile(before, s.path))
                continue;
            String fault = WindowsNames.fault(s.name);
            if (fault != null)
                problems.add(new Problem(line, key + ": " + s.path + ": " + fault));
            if (!WindowsNames.in1252(s.name))
                check1252(key + ": " + s.path, s.name, line);
            if (before != null)
                problems.add(new Problem(line, key + ": " + before + " and " + s.path + " both give the name "
                        + s.name + " (Windows does not tell names apart by case)", "keep one of them"));
            else if (taken.containsKey(folded))
                problems.add(new Problem(line, key + ": " + s.path + " would take the place of " + taken.get(folded),
                        "rename the file"));
            paths.put(folded, s.path);
            kept.add(s);
        }
        sources.clear();
        sources.addAll(kept);
    }

    /** The launcher in the app folder finds the jars of lib and the bundled runtime. */
    private void launcherItems() {
        if (!lib.isEmpty()) {
            String classpath = config.texts.getOrDefault(ConfigTable.ITEM_CLASSPATH, "");
            if (!classpathNamesLib(classpath))
                settle(ConfigTable.ITEM_CLASSPATH, withLib(classpath), "S1.\\lib;");
        }
        if (runtime != null) {
            String search = config.texts.getOrDefault(ConfigTable.ITEM_JVM_SEARCH_SEQUENCE, "");
            if (!searchNamesJre(search))
                settle(ConfigTable.ITEM_JVM_SEARCH_SEQUENCE, "R.\\jre;" + search, "R.\\jre;");
        }
    }

    private void settle(int id, String value, String added) {
        int capacity = Config.itemRow(id).capacity;
        int held = Rules.launcherBytes(value, config.textsInUtf8());
        if (held > Config.rowTextLimit(capacity)) {
            problems.add(new Problem(line(id), Config.itemRow(id).key + ": with " + added + " for the app folder it takes "
                    + held + " bytes, at most " + Config.rowTextLimit(capacity) + " allowed"));
            return;
        }
        config.texts.put(id, value);
    }

    /** An entry's path as the app folder's: no leading .\ and no trailing \ , in lower case. */
    private static String relative(String path) {
        String p = path.replace('/', '\\');
        if (p.startsWith(".\\"))
            p = p.substring(2);
        while (p.endsWith("\\"))
            p = p.substring(0, p.length() - 1);
        return WindowsNames.folded(p);
    }

    /** Whether a D, A or S entry names lib or a file in it. */
    static boolean classpathNamesLib(String classpath) {
        for (String entry : Rules.listEntries(classpath)) {
            if (entry.length() < 2 || "DAS".indexOf(entry.charAt(0)) < 0)
                continue;
            String path = relative(entry.substring(2));
            if (path.equals(LIB) || path.startsWith(LIB + "\\"))
                return true;
        }
        return false;
    }

    /** S1.\lib; right after the launcher's own jar, else first. */
    static String withLib(String classpath) {
        List<String> entries = Rules.listEntries(classpath);
        StringBuilder out = new StringBuilder();
        boolean added = false;
        int x = -1;
        for (int i = 0; i < entries.size(); i++)
            if (entries.get(i).charAt(0) == 'X' && x < 0)
                x = i;
        if (x < 0) {
            out.append("S1.\\lib;");
            added = true;
        }
        for (int i = 0; i < entries.size(); i++) {
            out.append(entries.get(i)).append(';');
            if (i == x && !added)
                out.append("S1.\\lib;");
        }
        return out.toString();
    }

    /** Whether an A or R entry names the jre folder beside the launcher. */
    static boolean searchNamesJre(String search) {
        for (String entry : Rules.listEntries(search))
            if ((entry.charAt(0) == 'A' || entry.charAt(0) == 'R') && relative(entry.substring(1)).equals(JRE))
                return true;
        return false;
    }
}
