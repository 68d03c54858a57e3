package org.strix.kit.imports;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import java.util.ArrayList;
import java.util.List;

/**
 * Finds the launcher configuration in a file: the root of a Launch4j file,
 * or the configuration of the launch4j-maven-plugin in a pom (with several
 * executions the first, or the one asked for), or that plugin's plugin or
 * configuration element on its own.
 */
final class ConfigLocator {
    static final String PLUGIN = "launch4j-maven-plugin";
    private static final String DEFAULT_EXECUTION = "default";

    private ConfigLocator() {
    }

    static Located locate(XmlElement root, String execution, Report report) throws KitFailure {
        String source = report.source();
        switch (root.name()) {
        case "launch4jConfig":
            refuseExecution(execution, source);
            return new Located(root, "a Launch4j configuration", false);
        case "configuration":
            refuseExecution(execution, source);
            return new Located(root, "a launch4j-maven-plugin configuration", true);
        case "plugin":
            if (!isLaunch4jPlugin(root))
                throw new KitFailure(source + ":" + root.line()
                        + ": a plugin other than the " + PLUGIN + " ("
                        + root.value("artifactId") + ")", ExitCode.WRONG);
            return fromPlugin(root, execution, report);
        case "project":
            List<XmlElement> used = new ArrayList<>();
            List<XmlElement> managed = new ArrayList<>();
            findPlugins(root, false, used, managed);
            if (used.isEmpty() && managed.isEmpty())
                throw new KitFailure(source + ": no " + PLUGIN + " in this pom.xml", ExitCode.WRONG);
            return fromPlugin(withManagement(used.isEmpty() ? null : used.get(0),
                    managed.isEmpty() ? null : managed.get(0)), execution, report);
        default:
            throw new KitFailure(List.of(source + ":" + root.line()
                    + ": not a Launch4j configuration: the root element is <" + root.name()
                    + ">", source + ":" + root.line() + ": hint: import reads a Launch4j file"
                    + " (<launch4jConfig>), a pom.xml with the " + PLUGIN
                    + ", or that plugin's <plugin> or <configuration>"), ExitCode.WRONG);
        }
    }

    private static void refuseExecution(String execution, String source) throws KitFailure {
        if (execution != null)
            throw new KitFailure(source
                    + ": --execution picks one of a pom's executions; this file has none", ExitCode.WRONG);
    }

    private static boolean isLaunch4jPlugin(XmlElement plugin) {
        String artifact = plugin.value("artifactId");
        return artifact == null || artifact.equals(PLUGIN);
    }

    /** The plugin in document order, those a build uses apart from those it only manages. */
    private static void findPlugins(XmlElement element, boolean underManagement,
            List<XmlElement> used, List<XmlElement> managed) {
        if (element.name().equals("plugin") && PLUGIN.equals(element.value("artifactId"))) {
            (underManagement ? managed : used).add(element);
            return;
        }
        boolean management = underManagement || element.name().equals("pluginManagement");
        for (XmlElement child : element.children())
            findPlugins(child, management, used, managed);
    }

    /**
     * The plugin a build uses, over what its pluginManagement says of it, as Maven joins
     * them: the configuration element by element, the executions of the used plugin when it
     * names any.
     */
    private static XmlElement withManagement(XmlElement used, XmlElement managed) {
        if (used == null)
            return managed;
        if (managed == null)
            return used;
        XmlElement plugin = used.copy(null);
        XmlElement configuration = merge(managed.child("configuration"),
                used.child("configuration"));
        XmlElement executions = used.child("executions") != null ? used.child("executions")
                : managed.child("executions");
        XmlElement joined = new XmlElement(plugin.name(), plugin.line(), null);
        for (XmlElement child : plugin.children())
            if (!child.name().equals("configuration") && !child.name().equals("executions"))
                joined.add(child);
        if (configuration != null)
            joined.add(configuration.copy(joined));
        if (executions != null)
            joined.add(executions.copy(joined));
        return joined;
    }

    private static Located fromPlugin(XmlElement plugin, String wanted, Report report)
            throws KitFailure {
        String source = report.source();
        XmlElement base = plugin.child("configuration");
        List<XmlElement> executions = new ArrayList<>();
        XmlElement wrapper = plugin.child("executions");
        if (wrapper != null)
            executions.addAll(wrapper.all("execution"));
        if (executions.isEmpty()) {
            if (wanted != null)
                throw new KitFailure(source + ":" + plugin.line()
                        + ": --execution " + wanted + ": the " + PLUGIN + " has no executions", ExitCode.WRONG);
            if (base == null)
                throw new KitFailure(source + ":" + plugin.line() + ": the " + PLUGIN + " has no configuration", ExitCode.WRONG);
            return new Located(base, "the " + PLUGIN + "'s configuration", true);
        }
        XmlElement chosen = null;
        List<String> ids = new ArrayList<>();
        for (XmlElement e : executions) {
            String id = id(e);
            ids.add(id);
            if (chosen == null && (wanted == null || wanted.equals(id)))
                chosen = e;
        }
        if (chosen == null)
            throw new KitFailure(source + ":" + plugin.line()
                    + ": --execution " + wanted + ": no such execution (there are "
                    + String.join(", ", ids) + ")", ExitCode.WRONG);
        if (wanted == null && executions.size() > 1) {
            List<String> others = new ArrayList<>();
            for (XmlElement e : executions)
                if (e != chosen)
                    others.add(id(e) + " (line " + e.line() + ")");
            report.warn(chosen.line(), "execution", "the first execution, " + id(chosen)
                    + ", is imported; not " + String.join(", ", others)
                    + ": pick another with --execution ID");
        }
        XmlElement own = chosen.child("configuration");
        XmlElement merged = merge(base, own);
        if (merged == null)
            throw new KitFailure(source + ":" + chosen.line()
                    + ": the execution " + id(chosen) + " of the " + PLUGIN
                    + " has no configuration", ExitCode.WRONG);
        return new Located(merged, "the execution " + id(chosen) + " of the " + PLUGIN, true);
    }

    private static String id(XmlElement execution) {
        String id = execution.value("id");
        return id == null ? DEFAULT_EXECUTION : id;
    }

    /**
     * An execution's configuration over the plugin's, as Maven joins them: the
     * execution's elements win by name, a list (children of one name) is
     * taken whole, and what only the plugin names is kept.
     */
    static XmlElement merge(XmlElement base, XmlElement over) {
        if (base == null)
            return over;
        if (over == null)
            return base;
        XmlElement result = over.copy(null);
        mergeInto(result, base);
        return result;
    }

    private static void mergeInto(XmlElement target, XmlElement base) {
        if (!target.text().isEmpty() || isList(target) || isList(base))
            return;
        for (XmlElement b : base.children()) {
            XmlElement t = target.child(b.name());
            if (t == null)
                target.add(b.copy(target));
            else
                mergeInto(t, b);
        }
    }

    private static boolean isList(XmlElement e) {
        List<XmlElement> c = e.children();
        return c.size() > 1 && e.all(c.get(0).name()).size() == c.size();
    }
}
