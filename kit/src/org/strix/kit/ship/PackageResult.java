package org.strix.kit.ship;

import java.nio.file.Path;
import java.util.Collections;
import java.util.List;

/** A package made: the warnings to print and the outputs it wrote. */
public final class PackageResult {
    private final List<String> warnings;
    private final List<Path> written;
    private final List<String> lines;

    PackageResult(List<String> warnings, List<Path> written, List<String> lines) {
        this.warnings = Collections.unmodifiableList(warnings);
        this.written = Collections.unmodifiableList(written);
        this.lines = Collections.unmodifiableList(lines);
    }

    /** The configuration's warnings, FILE:LINE: warning: ... */
    public List<String> warnings() {
        return warnings;
    }

    /** The app folder, the zip, the MSI and the WiX source. */
    public List<Path> written() {
        return written;
    }

    /** What the command line prints on standard error: the warnings, then "wrote <file>" for each output. */
    public List<String> lines() {
        return lines;
    }
}
