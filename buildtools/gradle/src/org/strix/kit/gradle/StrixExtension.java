package org.strix.kit.gradle;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

import org.gradle.api.Project;
import org.gradle.api.file.FileCollection;

/**
 * The {@code strix { }} block of the plugin {@code org.strix.kit}:
 * <pre>
 * strix {
 *     ini = file('src/main/strix/app.ini')
 *     base = file('launcher-console.exe')
 *     signCommand = ['osslsigncode', 'sign', ..., '-in', '{in}', '-out', '{out}']
 *     lib = configurations.runtimeClasspath + files('extra.jar')
 * }
 * </pre>
 * Every value is read when a task runs, so a block anywhere in the build
 * script wins over the defaults. Plain getters and setters: the API that
 * Gradle 4.4 has and 8.x keeps.
 */
public class StrixExtension {
    /** Where the INI is by default: src/main/strix/PROJECT-NAME.ini. */
    static final String INI_FOLDER = "src/main/strix";

    private final Project project;
    private Object ini;
    private Object base;
    private List<String> signCommand = new ArrayList<>();
    private Object lib;
    private FileCollection defaultLib;

    public StrixExtension(Project project) {
        this.project = project;
    }

    /** The kit INI; by default {@code src/main/strix/<project.name>.ini}. */
    public File getIni() {
        return project.file(ini != null ? ini : INI_FOLDER + "/" + project.getName() + ".ini");
    }

    /** Anything {@code project.file()} takes. */
    public void setIni(Object ini) {
        this.ini = ini;
    }

    /** Another launcher to start from; null for the kit's own. */
    public File getBase() {
        return base == null ? null : project.file(base);
    }

    public void setBase(Object base) {
        this.base = base;
    }

    /** A signing command, {@code {in}} and {@code {out}} filled in as {@code strix-kit sign} does; empty for none. */
    public List<String> getSignCommand() {
        return signCommand;
    }

    public void setSignCommand(List<String> signCommand) {
        this.signCommand = signCommand == null ? new ArrayList<>() : new ArrayList<>(signCommand);
    }

    /** The jars copied into lib beside the launcher; by default the runtime classpath less the project's jar. */
    public FileCollection getLib() {
        if (lib != null) {
            return project.files(lib);
        }
        return defaultLib != null ? defaultLib : project.files();
    }

    /** Anything {@code project.files()} takes. */
    public void setLib(Object lib) {
        this.lib = lib;
    }

    /** The plugin's default, set once the java plugin is there. */
    void defaultLib(FileCollection files) {
        this.defaultLib = files;
    }
}
