package org.strix.kit;

import java.util.Collections;
import java.util.List;

/** A launcher that was made, and the warnings about it. */
public final class BuildResult {
    private final List<String> warnings;

    BuildResult(List<String> warnings) {
        this.warnings = Collections.unmodifiableList(warnings);
    }

    /** Each warning as the command line prints it ("FILE:LINE: warning: ...", a hint as a line of its own). */
    public List<String> warnings() {
        return warnings;
    }
}
