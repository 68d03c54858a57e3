package org.strix.kit;

import org.strix.kit.config.IniFilter;
import java.nio.file.Path;
import java.util.function.Function;

/**
 * The {@code ${name}} a build tool fills in the INI's values from its project, by the one rule
 * of {@link IniFilter}: a build or a package given these reads the filled text, and a name
 * without a value refuses it with its {@code FILE:LINE:} and the tool's hint.
 */
public final class IniProperties {
    private final Function<String, String> lookup;
    private final Function<String, String> hint;

    /**
     * @param lookup the value of a property, or null when the build gives it none
     * @param hint what to do about a property without a value, in the words of the tool that
     *     fills in; null: Maven's (the POM and -D)
     */
    public IniProperties(Function<String, String> lookup, Function<String, String> hint) {
        this.lookup = lookup;
        this.hint = hint != null ? hint : IniFilter::mavenHint;
    }

    /**
     * The text to read instead of the INI, or null when the kit is to read the file as written
     * (it names no property, or the kit refuses it in its own words: see IniFilter.textToFill).
     */
    public String fill(Path ini, String iniName) throws KitFailure {
        String text = IniFilter.textToFill(ini);
        if (text == null)
            return null;
        IniFilter.Outcome outcome = IniFilter.filter(text, lookup, hint);
        if (!outcome.problems().isEmpty())
            throw new KitFailure(outcome.problemLines(iniName), ExitCode.WRONG);
        return outcome.text();
    }

    /** The same, but a text that cannot be filled in is read as written: for a look at what it names. */
    String fillOrNull(Path ini) {
        try {
            return fill(ini, ini.toString());
        } catch (KitFailure f) {
            return null;
        }
    }
}
