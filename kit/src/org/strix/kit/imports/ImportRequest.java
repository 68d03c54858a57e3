package org.strix.kit.imports;

import java.nio.file.Path;

/** What to import and how: the command line's arguments, or a build tool's. */
public final class ImportRequest {
    final Path config;
    String configName;
    Path output;
    String jar;
    String mainClass;
    String execution;
    boolean standalone = true;

    public ImportRequest(Path config) {
        this.config = config;
        this.configName = config.toString();
    }

    /** The name the warnings give the configuration (as the user typed it). */
    public ImportRequest configName(String name) {
        this.configName = name;
        return this;
    }

    /** The new INI file; null writes to standard output (paths relative to the current folder). */
    public ImportRequest output(Path file) {
        this.output = file;
        return this;
    }

    public ImportRequest jar(String file) {
        this.jar = file;
        return this;
    }

    public ImportRequest mainClass(String name) {
        this.mainClass = name;
        return this;
    }

    public ImportRequest execution(String id) {
        this.execution = id;
        return this;
    }

    /**
     * Off when a build tool fills in the Maven properties itself, which then
     * need no warning.
     */
    public ImportRequest standalone(boolean on) {
        this.standalone = on;
        return this;
    }
}
