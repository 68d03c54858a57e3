package org.strix.kit.ant;

import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
import org.apache.tools.ant.Task;
import org.apache.tools.ant.types.FileSet;
import org.strix.kit.BuildRequest;
import org.strix.kit.BuildResult;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Ant task that makes a Windows launcher from a kit INI:
 * {@code <strix ini="app.ini" output="dist/App.exe" jar="dist/app.jar"><lib dir="lib"/></strix>}:
 * the files of each nested {@code <lib>} fileset are copied into {@code lib} beside the launcher.
 * Every rule is the kit's: a refusal fails the build with the kit's lines,
 * a warning is logged as one.
 */
public class BuildTask extends Task {
    private File ini;
    private File output;
    private File jar;
    private File base;
    private String libFolder = BuildRequest.DEFAULT_LIB_FOLDER;
    private final List<FileSet> libs = new ArrayList<>();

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

    private List<Path> libFiles() {
        List<Path> files = new ArrayList<>();
        for (FileSet set : libs) {
            File folder = set.getDir(getProject());
            for (String name : set.getDirectoryScanner(getProject()).getIncludedFiles()) {
                files.add(new File(folder, name).toPath());
            }
        }
        return files;
    }

    @Override
    public void execute() {
        require(ini, "ini");
        require(output, "output");
        BuildRequest request = new BuildRequest(ini.toPath()).output(output.toPath());
        if (jar != null) {
            request.defaultJar(jar.toPath());
        }
        if (base != null) {
            request.base(base.toPath());
        }
        if (!libs.isEmpty()) {
            request.lib(libFolder, libFiles());
        }
        createFolderOf(output.toPath());
        BuildResult result;
        try {
            result = Kit.build(request);
        } catch (KitFailure failure) {
            throw new BuildException("strix-kit did not make " + output + ":" + System.lineSeparator()
                    + String.join(System.lineSeparator(), failure.lines()), getLocation());
        }
        for (String warning : result.warnings()) {
            log(warning, Project.MSG_WARN);
        }
        log("Built " + output);
    }

    private void require(File value, String attribute) {
        if (value == null) {
            throw new BuildException("the attribute " + attribute + " is required", getLocation());
        }
    }

    private void createFolderOf(Path file) {
        Path folder = file.toAbsolutePath().getParent();
        try {
            Files.createDirectories(folder);
        } catch (IOException e) {
            throw new BuildException("cannot create the folder " + folder + ": " + e.getMessage(), e, getLocation());
        }
    }
}
