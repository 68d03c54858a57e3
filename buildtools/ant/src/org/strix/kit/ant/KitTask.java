package org.strix.kit.ant;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.tools.ant.Task;
import org.apache.tools.ant.types.FileSet;

/**
 * What the kit's Ant tasks share: the INI, the jar, the base, nested {@code <lib>} filesets and
 * nested {@code <signarg value="..."/>} elements, a signing command run as {@code strix-kit sign}
 * runs it ({@code {in}} and {@code {out}} filled in). Each is handed to the kit as it is.
 */
public abstract class KitTask extends Task {
    private File ini;
    private File jar;
    private File base;
    private final List<FileSet> libs = new ArrayList<>();
    private final List<SignArg> signCommand = new ArrayList<>();

    /** The kit INI (required). */
    public void setIni(File ini) {
        this.ini = ini;
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    public void setJar(File jar) {
        this.jar = jar;
    }

    /** Another launcher to start from; by default the kit's own. */
    public void setBase(File base) {
        this.base = base;
    }

    /** A fileset of jars for the lib. */
    public void addLib(FileSet files) {
        libs.add(files);
    }

    /** One argument of the signing command, {@code {in}} and {@code {out}} filled in. */
    public SignArg createSignArg() {
        SignArg arg = new SignArg();
        signCommand.add(arg);
        return arg;
    }

    /** {@code <signarg value="..."/>}. */
    public static class SignArg {
        private String value = "";

        public void setValue(String value) {
            this.value = value;
        }
    }

    protected File ini() {
        return ini;
    }

    protected File jar() {
        return jar;
    }

    protected File base() {
        return base;
    }

    /** The files of every {@code <lib>} fileset. */
    protected List<Path> lib() {
        List<Path> files = new ArrayList<>();
        for (FileSet set : libs) {
            File folder = set.getDir(getProject());
            for (String name : set.getDirectoryScanner(getProject()).getIncludedFiles()) {
                files.add(new File(folder, name).toPath());
            }
        }
        return files;
    }

    /** The arguments of the signing command; empty for none. */
    protected List<String> signCommand() {
        List<String> command = new ArrayList<>();
        signCommand.forEach(arg -> command.add(arg.value));
        return command;
    }
}
