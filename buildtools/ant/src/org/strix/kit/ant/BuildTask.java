package org.strix.kit.ant;

import java.io.File;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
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
public class BuildTask extends KitTask {
    private File output;
    private String libFolder = BuildRequest.DEFAULT_LIB_FOLDER;

    /** The launcher to write (required). */
    public void setOutput(File output) {
        this.output = output;
    }

    /** The folder beside the launcher that the {@code <lib>} files are copied into; lib by default. */
    public void setLibFolder(String libFolder) {
        this.libFolder = libFolder;
    }

    @Override
    public void execute() {
        try {
            Kit.build(new BuildRequest(ini()).output(output).defaultJar(jar()).base(base()).lib(libFolder, lib())
                    .signCommand(signCommand()).createFolder(true)).warnings().forEach(w -> log(w, Project.MSG_WARN));
        } catch (KitFailure failure) {
            throw new BuildException(failure.getMessage(), getLocation());
        }
        log("Built " + output);
    }
}
