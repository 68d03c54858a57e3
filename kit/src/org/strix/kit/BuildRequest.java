package org.strix.kit;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/** What to build: the INI, the output and, optionally, a default jar, another base and a signing command. */
public final class BuildRequest {
    final Path ini;
    String iniText;
    Path output;
    Path defaultJar;
    Path base;
    List<String> signCommand;
    /** The names as the command line spelt them, for the messages; null: the paths'. */
    public String iniName, outName, baseName;

    /** The INI file; its path names every FILE:LINE of the messages. */
    public BuildRequest(Path ini) {
        this.ini = ini;
    }

    /** Reads this text instead of the file (a filtered copy; line numbers unchanged); messages still name the file. */
    public BuildRequest iniText(String text) {
        this.iniText = text;
        return this;
    }

    public BuildRequest output(Path exe) {
        this.output = exe;
        return this;
    }

    /** The jar used only when the INI names no `jar =`; null: none. */
    public BuildRequest defaultJar(Path jar) {
        this.defaultJar = jar;
        return this;
    }

    /** Null: the base inside the kit's jar, of the kind `console` names. */
    public BuildRequest base(Path base) {
        this.base = base;
        return this;
    }

    /** Null: no signing; the arguments hold {in} and {out}, run as `strix-kit sign` runs them. */
    public BuildRequest signCommand(List<String> args) {
        this.signCommand = args == null ? null : new ArrayList<>(args);
        return this;
    }
}
