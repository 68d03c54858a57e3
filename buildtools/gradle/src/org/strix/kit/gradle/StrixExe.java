package org.strix.kit.gradle;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.Callable;

import org.gradle.api.DefaultTask;
import org.gradle.api.GradleException;
import org.gradle.api.file.FileCollection;
import org.gradle.api.tasks.Input;
import org.gradle.api.tasks.InputFile;
import org.gradle.api.tasks.InputFiles;
import org.gradle.api.tasks.Optional;
import org.gradle.api.tasks.OutputDirectory;
import org.gradle.api.tasks.OutputFile;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;
import org.strix.kit.config.IniFilter;

/**
 * Gradle task type that makes a Windows launcher from a kit INI; the plugin
 * {@code org.strix.kit} adds one, {@code strixExe}. The INI, the files it
 * names, the jar, the base and the lib are the task's inputs and the launcher
 * and its lib folder its outputs, so a build with none of them changed leaves
 * the task up to date. Every rule is the kit's: a refusal fails the task with
 * the kit's lines, a warning is logged as one. Each value is kept as given
 * and read when the task runs (a callable is called then). Written against
 * the part of Gradle's API that has stayed the same from 4.x to 8.x.
 */
public class StrixExe extends DefaultTask {
    private Object ini;
    private Object output;
    private Object jar;
    private Object base;
    private Object lib;
    private Object signCommand;
    private Object properties;

    /** The kit INI (required). */
    @InputFile
    public File getIni() {
        return file(ini);
    }

    /** Anything {@code project.file()} takes. */
    public void setIni(Object ini) {
        this.ini = ini;
    }

    /** The launcher to write (required). */
    @OutputFile
    public File getOutput() {
        return file(output);
    }

    public void setOutput(Object output) {
        this.output = output;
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

    /** The jars copied into lib beside the launcher; none by default. */
    @InputFiles
    public FileCollection getLib() {
        return lib == null ? getProject().files() : getProject().files(lib);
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
                for (Path read : Kit.reads(request(ini, false))) {
                    files.add(read.toFile());
                }
            }
            return files;
        });
    }

    /** Anything {@code project.files()} takes. */
    public void setLib(Object lib) {
        this.lib = lib;
    }

    /** A signing command, run as {@code strix-kit sign} runs it; empty for none. */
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

    /** A list, or a callable that gives one. */
    public void setSignCommand(Object signCommand) {
        this.signCommand = signCommand;
    }

    /** The folder is the task's output: a file of an earlier lib that is gone from this one goes too. */
    private static void clearAllBut(File folder, Set<File> files) {
        Set<String> names = new java.util.HashSet<>();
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

    /**
     * The values of {@code ${name}} in the INI, by name; the plugin gives the project's version,
     * name, group and description. None (the default): the INI is read as written.
     */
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

    /** A map, or a callable that gives one. */
    public void setProperties(Object properties) {
        this.properties = properties;
    }

    /** The INI with the properties filled in by the kit's one rule; null when the kit is to read the file. */
    private String filledIni(File ini) {
        Map<String, String> values = getProperties();
        String text = values == null ? null : IniFilter.textToFill(ini.toPath());
        if (text == null) {
            return null;
        }
        IniFilter.Outcome outcome = IniFilter.filter(text, values::get, name -> "the plugin fills in "
                + String.join(", ", names(values.keySet())) + "; write any other value into the INI");
        if (outcome.problems().isEmpty()) {
            return outcome.text();
        }
        List<String> lines = outcome.problemLines(ini.toString());
        throw new GradleException("The INI's properties could not be filled in:" + System.lineSeparator()
                + String.join(System.lineSeparator(), lines));
    }

    private static List<String> names(Set<String> keys) {
        List<String> names = new ArrayList<>();
        for (String key : keys) {
            names.add("${" + key + "}");
        }
        return names;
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

    /**
     * The request for INI, without the output: what the kit reads and makes. Properties that cannot be
     * filled in fail the build when it runs; for its inputs the INI is then read as written.
     */
    private BuildRequest request(File ini, boolean running) {
        BuildRequest request = new BuildRequest(ini.toPath());
        String filled;
        try {
            filled = filledIni(ini);
        } catch (GradleException e) {
            if (running) {
                throw e;
            }
            filled = null;
        }
        if (filled != null) {
            request.iniText(filled);
        }
        File jar = getJar();
        if (jar != null) {
            request.defaultJar(jar.toPath());
        }
        File base = getBase();
        if (base != null) {
            request.base(base.toPath());
        }
        return request;
    }

    @TaskAction
    public void build() {
        File ini = getIni();
        File output = getOutput();
        if (ini == null || output == null) {
            throw new GradleException("the task " + getPath() + " needs ini and output");
        }
        BuildRequest request = request(ini, true).output(output.toPath());
        List<String> command = getSignCommand();
        if (!command.isEmpty()) {
            request.signCommand(command);
        }
        File libFolder = getLibFolder();
        Set<File> files = getLib().getFiles();
        clearAllBut(libFolder, files);
        if (files.isEmpty()) {
            libFolder.delete();
        } else {
            List<Path> paths = new ArrayList<>();
            for (File file : files) {
                paths.add(file.toPath());
            }
            request.lib(BuildRequest.DEFAULT_LIB_FOLDER, paths);
        }
        try {
            Kit.build(request.createFolder(true)).warnings().forEach(getLogger()::warn);
        } catch (KitFailure failure) {
            throw new GradleException(failure.getMessage());
        }
    }
}
