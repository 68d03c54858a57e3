package org.strix.kit.gradle;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

import org.gradle.api.DefaultTask;
import org.gradle.api.GradleException;
import org.gradle.api.file.FileCollection;
import org.gradle.api.tasks.Input;
import org.gradle.api.tasks.InputFile;
import org.gradle.api.tasks.InputFiles;
import org.gradle.api.tasks.Optional;
import org.gradle.api.tasks.OutputDirectory;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.Packager;

/**
 * Gradle task type that packages an application for Windows users, as {@code strix-kit
 * package} does: the app folder, its zip and its MSI in {@code outputDir}. The plugin
 * {@code org.strix.kit} adds one, {@code strixPackage}, into {@code build/strix/package/}. The
 * files of {@code lib} go into the app folder's lib unless the INI's [package] names a lib.
 * Every rule is the kit's: a refusal fails the task with the kit's lines. Each value is read
 * when the task runs (a callable is called then).
 */
public class StrixPackage extends DefaultTask {
    private Object ini;
    private Object outputDir;
    private Object jar;
    private Object base;
    private Object lib;
    private Object signCommand;
    private Object properties;

    public StrixPackage() {
        // What the INI's [package] names (globs, a runtime folder) is read only when the task
        // runs, so no up-to-date check could see it change: the task always runs.
        getOutputs().upToDateWhen(task -> false);
    }

    /** The kit INI (required). */
    @InputFile
    public File getIni() {
        return file(ini);
    }

    public void setIni(Object ini) {
        this.ini = ini;
    }

    /** The folder the outputs go into (required). */
    @OutputDirectory
    public File getOutputDir() {
        return file(outputDir);
    }

    public void setOutputDir(Object outputDir) {
        this.outputDir = outputDir;
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    @InputFile
    @Optional
    public File getJar() {
        return file(jar);
    }

    public void setJar(Object jar) {
        this.jar = jar;
    }

    /** Another launcher to start from; by default the kit's own. */
    @InputFile
    @Optional
    public File getBase() {
        return file(base);
    }

    public void setBase(Object base) {
        this.base = base;
    }

    /** The jars of the app folder's lib when the INI names none; none by default. */
    @InputFiles
    public FileCollection getLib() {
        return lib == null ? getProject().files() : getProject().files(lib);
    }

    public void setLib(Object lib) {
        this.lib = lib;
    }

    /** A signing command with {@code {in}} and {@code {out}}, run on the launcher and on the MSI; empty for none. */
    @Input
    public List<String> getSignCommand() {
        return TaskValues.texts(signCommand);
    }

    public void setSignCommand(Object signCommand) {
        this.signCommand = signCommand;
    }

    /** The values of {@code ${name}} in the INI, by name; none: the INI is read as written. */
    @Input
    @Optional
    public Map<String, String> getProperties() {
        return TaskValues.textMap(properties);
    }

    public void setProperties(Object properties) {
        this.properties = properties;
    }

    private File file(Object value) {
        Object now = TaskValues.now(value);
        return now == null ? null : getProject().file(now);
    }

    @TaskAction
    public void pack() {
        File ini = getIni();
        File outputDir = getOutputDir();
        if (ini == null || outputDir == null) {
            throw new GradleException("the task " + getPath() + " needs ini and outputDir");
        }
        List<Path> files = new ArrayList<>();
        for (File file : getLib().getFiles()) {
            files.add(file.toPath());
        }
        PackageRequest request = new PackageRequest(ini).outDir(outputDir).defaultJar(getJar()).base(getBase())
                .iniText(TaskValues.filledIni(ini, getProperties())).signCommand(getSignCommand()).defaultLib(files);
        try {
            Packager.pack(request).warnings().forEach(getLogger()::warn);
        } catch (KitFailure failure) {
            throw new GradleException(failure.getMessage());
        }
    }
}
