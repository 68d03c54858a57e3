package org.strix.kit.ant;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
import org.apache.tools.ant.Task;
import org.apache.tools.ant.types.FileSet;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Ant task that makes a Windows launcher from a kit INI:
 * {@code <strix ini="app.ini" output="dist/App.exe" jar="dist/app.jar"><lib dir="lib"/></strix>}:
 * the files of each nested {@code <lib>} fileset are copied into {@code lib} beside the launcher,
 * and nested {@code <signarg value="..."/>} elements are a signing command, run as
 * {@code strix-kit sign} runs it. Every rule and every word is the kit's: a failure fails the
 * build with the kit's lines, a warning is logged as one; the output's folder is made.
 */
public class BuildTask extends Task {
    private File ini;
    private File output;
    private File jar;
    private File base;
    private String libFolder = BuildRequest.DEFAULT_LIB_FOLDER;
    private final List<FileSet> libs = new ArrayList<>();
    private final List<SignArg> signCommand = new ArrayList<>();

    /** The kit INI (required). */
    public void setIni(File ini) {
        this.ini = ini;
    }

    /** The launcher to write (required). */
    public void setOutput(File output) {
        this.output = output;
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    public void setJar(File jar) {
        this.jar = jar;
    }

    /** Another launcher to start from; by default the kit's own. */
    public void setBase(File base) {
        this.base = base;
    }

    /** The folder beside the launcher that the {@code <lib>} files are copied into; lib by default. */
    public void setLibFolder(String libFolder) {
        this.libFolder = libFolder;
    }

    /** A fileset of jars copied into the lib folder beside the launcher. */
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

        String value() {
            return value;
        }
    }

    @Override
    public void execute() {
        List<Path> lib = new ArrayList<>();
        for (FileSet set : libs) {
            for (String name : set.getDirectoryScanner(getProject()).getIncludedFiles()) {
                lib.add(new File(set.getDir(getProject()), name).toPath());
            }
        }
        List<String> sign = new ArrayList<>();
        signCommand.forEach(arg -> sign.add(arg.value));
        try {
            Kit.build(new BuildRequest(ini).output(output).defaultJar(jar).base(base).lib(libFolder, lib)
                    .signCommand(sign).createFolder(true)).warnings().forEach(w -> log(w, Project.MSG_WARN));
        } catch (KitFailure failure) {
            throw new BuildException(failure.getMessage(), getLocation());
        }
        log("Built " + output);
    }
}
