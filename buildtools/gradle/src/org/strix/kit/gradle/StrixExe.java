package org.strix.kit.gradle;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.concurrent.Callable;

import org.gradle.api.GradleException;
import org.gradle.api.file.FileCollection;
import org.gradle.api.tasks.InputFiles;
import org.gradle.api.tasks.Optional;
import org.gradle.api.tasks.OutputDirectory;
import org.gradle.api.tasks.OutputFile;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Gradle task type that makes a Windows launcher from a kit INI; the plugin
 * {@code org.strix.kit} adds one, {@code strixExe}. The INI, the files it
 * names, the jar, the base and the lib are the task's inputs and the launcher
 * and its lib folder its outputs, so a build with none of them changed leaves
 * the task up to date. Every rule is the kit's: a refusal fails the task with
 * the kit's lines, a warning is logged as one.
 */
public class StrixExe extends StrixTask {
    private Object output;

    /** The launcher to write (required). */
    @OutputFile
    public File getOutput() {
        return file(output);
    }

    public void setOutput(Object output) {
        this.output = output;
    }

    /**
     * The folder lib beside the launcher, which the task fills. Gradle makes it before the task runs;
     * the task removes it again when the lib is empty, so that the kit sees what is there.
     */
    @OutputDirectory
    @Optional
    public File getLibFolder() {
        File output = getOutput();
        return output == null ? null
                : new File(output.getAbsoluteFile().getParentFile(), BuildRequest.DEFAULT_LIB_FOLDER);
    }

    /** The files the INI names (its pictures, its jar =), as the kit reads them: a changed one builds again. */
    @InputFiles
    public FileCollection getIniReads() {
        return getProject().files((Callable<List<File>>) () -> {
            List<File> files = new ArrayList<>();
            File ini = getIni();
            if (ini != null) {
                for (Path read : Kit.reads(request(ini))) {
                    files.add(read.toFile());
                }
            }
            return files;
        });
    }

    /** The folder is the task's output: a file of an earlier lib that is gone from this one goes too. */
    private static void clearAllBut(File folder, Set<File> files) {
        Set<String> names = new HashSet<>();
        for (File file : files) {
            names.add(file.getName());
        }
        File[] present = folder.listFiles();
        if (present == null) {
            return;
        }
        for (File old : present) {
            if (old.isFile() && !names.contains(old.getName()) && !old.delete()) {
                throw new GradleException("cannot delete " + old + ", which is no longer in the lib");
            }
        }
    }

    /** The request for INI, without the output: what the kit reads and makes. */
    private BuildRequest request(File ini) {
        return new BuildRequest(ini).properties(iniProperties()).defaultJar(getJar()).base(getBase());
    }

    @TaskAction
    public void build() {
        File output = getOutput();
        BuildRequest request = request(getIni()).output(output).signCommand(getSignCommand()).createFolder(true);
        File libFolder = getLibFolder();
        Set<File> files = getLib().getFiles();
        clearAllBut(libFolder, files);
        if (files.isEmpty()) {
            libFolder.delete();
        } else {
            request.lib(BuildRequest.DEFAULT_LIB_FOLDER, paths(files));
        }
        try {
            Kit.build(request).warnings().forEach(getLogger()::warn);
        } catch (KitFailure failure) {
            throw new GradleException(failure.getMessage());
        }
    }
}
