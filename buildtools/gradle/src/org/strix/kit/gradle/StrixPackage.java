package org.strix.kit.gradle;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.concurrent.Callable;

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
import org.strix.kit.config.IniFilter;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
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
        Object value = signCommand instanceof Callable ? call((Callable<?>) signCommand) : signCommand;
        List<String> command = new ArrayList<>();
        if (value instanceof Iterable) {
            for (Object part : (Iterable<?>) value) {
                command.add(String.valueOf(part));
            }
        }
        return command;
    }

    public void setSignCommand(Object signCommand) {
        this.signCommand = signCommand;
    }

    /** The values of {@code ${name}} in the INI, by name; none: the INI is read as written. */
    @Input
    @Optional
    public Map<String, String> getProperties() {
        Object value = properties instanceof Callable ? call((Callable<?>) properties) : properties;
        if (!(value instanceof Map)) {
            return null;
        }
        Map<String, String> texts = new java.util.TreeMap<>();
        for (Map.Entry<?, ?> entry : ((Map<?, ?>) value).entrySet()) {
            texts.put(String.valueOf(entry.getKey()), entry.getValue() == null ? null : String.valueOf(entry.getValue()));
        }
        return texts;
    }

    public void setProperties(Object properties) {
        this.properties = properties;
    }

    private File file(Object value) {
        if (value instanceof Callable) {
            value = call((Callable<?>) value);
        }
        return value == null ? null : getProject().file(value);
    }

    private static Object call(Callable<?> callable) {
        try {
            return callable.call();
        } catch (RuntimeException e) {
            throw e;
        } catch (Exception e) {
            throw new GradleException(e.getMessage(), e);
        }
    }

    @TaskAction
    public void pack() {
        File ini = getIni();
        File outputDir = getOutputDir();
        if (ini == null || outputDir == null) {
            throw new GradleException("the task " + getPath() + " needs ini and outputDir");
        }
        PackageRequest request = new PackageRequest(ini.toPath()).outDir(outputDir.toPath());
        Map<String, String> values = getProperties();
        String text = values == null ? null : IniFilter.textToFill(ini.toPath());
        if (text != null) {
            IniFilter.Outcome outcome = IniFilter.filter(text, values::get);
            if (!outcome.problems().isEmpty()) {
                throw new GradleException("The INI's properties could not be filled in:" + System.lineSeparator()
                        + String.join(System.lineSeparator(), outcome.problemLines(ini.toString())));
            }
            request.iniText(outcome.text());
        }
        File jar = getJar();
        if (jar != null) {
            request.defaultJar(jar.toPath());
        }
        File base = getBase();
        if (base != null) {
            request.base(base.toPath());
        }
        List<String> command = getSignCommand();
        if (!command.isEmpty()) {
            request.signCommand(command);
        }
        List<Path> files = new ArrayList<>();
        for (File file : getLib().getFiles()) {
            files.add(file.toPath());
        }
        request.defaultLib(files);
        PackageResult result;
        try {
            result = Packager.pack(request);
        } catch (KitFailure failure) {
            throw new GradleException("strix-kit did not package into " + outputDir + ":" + System.lineSeparator()
                    + String.join(System.lineSeparator(), failure.lines()));
        }
        for (String warning : result.warnings()) {
            getLogger().warn(warning);
        }
    }
}
