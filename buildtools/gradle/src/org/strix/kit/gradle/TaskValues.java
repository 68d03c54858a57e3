package org.strix.kit.gradle;

import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.concurrent.Callable;

import org.gradle.api.GradleException;
import org.strix.kit.config.IniFilter;

/** What the plugin's task types share: values kept as given and read when the task runs, and the INI's ${name} filled in. */
final class TaskValues {
    private TaskValues() {
    }

    /** The value, a callable called now. */
    static Object now(Object value) {
        if (!(value instanceof Callable)) {
            return value;
        }
        try {
            return ((Callable<?>) value).call();
        } catch (RuntimeException e) {
            throw e;
        } catch (Exception e) {
            throw new GradleException(e.getMessage(), e);
        }
    }

    /** A list (or a callable that gives one) as texts; empty for anything else. */
    static List<String> texts(Object value) {
        Object now = now(value);
        List<String> texts = new ArrayList<>();
        if (now instanceof Iterable) {
            for (Object part : (Iterable<?>) now) {
                texts.add(String.valueOf(part));
            }
        }
        return texts;
    }

    /** A map (or a callable that gives one) of texts by name; null for anything else. */
    static Map<String, String> textMap(Object value) {
        Object now = now(value);
        if (!(now instanceof Map)) {
            return null;
        }
        Map<String, String> texts = new TreeMap<>();
        for (Map.Entry<?, ?> entry : ((Map<?, ?>) now).entrySet()) {
            texts.put(String.valueOf(entry.getKey()), entry.getValue() == null ? null : String.valueOf(entry.getValue()));
        }
        return texts;
    }

    /** The INI with VALUES filled in by the kit's one rule; null when the kit is to read the file. */
    static String filledIni(File ini, Map<String, String> values) {
        String text = values == null ? null : IniFilter.textToFill(ini.toPath());
        if (text == null) {
            return null;
        }
        IniFilter.Outcome outcome = IniFilter.filter(text, values::get, name -> "the plugin fills in "
                + String.join(", ", names(values.keySet())) + "; write any other value into the INI");
        if (outcome.problems().isEmpty()) {
            return outcome.text();
        }
        throw new GradleException("The INI's properties could not be filled in:" + System.lineSeparator()
                + String.join(System.lineSeparator(), outcome.problemLines(ini.toString())));
    }

    private static List<String> names(Set<String> keys) {
        List<String> names = new ArrayList<>();
        for (String key : keys) {
            names.add("${" + key + "}");
        }
        return names;
    }
}
