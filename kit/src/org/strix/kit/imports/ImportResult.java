package org.strix.kit.imports;

import java.util.Collections;
import java.util.List;

/** An import's INI, its warnings (CONFIG:LINE: element: what happens instead), the build command. */
public final class ImportResult {
    private final String ini;
    private final List<String> warnings;
    private final String buildCommand;

    ImportResult(String ini, List<String> warnings, String buildCommand) {
        this.ini = ini;
        this.warnings = Collections.unmodifiableList(warnings);
        this.buildCommand = buildCommand;
    }

    public String ini() {
        return ini;
    }

    public List<String> warnings() {
        return warnings;
    }

    /** The strix-kit build command that writes the configuration's outfile, or null. */
    public String buildCommand() {
        return buildCommand;
    }
}
