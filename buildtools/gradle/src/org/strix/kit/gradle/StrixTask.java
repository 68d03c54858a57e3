package org.strix.kit.gradle;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.Callable;

import org.gradle.api.DefaultTask;
import org.gradle.api.GradleException;
import org.gradle.api.file.FileCollection;
import org.gradle.api.tasks.Input;
import org.gradle.api.tasks.InputFile;
import org.gradle.api.tasks.InputFiles;
import org.gradle.api.tasks.Optional;
import org.strix.kit.IniProperties;

/**
 * What the plugin's task types share: the INI, the jar, the base, the lib, the signing command
 * and the properties, each kept as given and read when the task runs (a callable is called
 * then), and handed to the kit as they are. Written against the part of Gradle's API that has
 * stayed the same from 4.x to 8.x.
 */
public abstract class StrixTask extends DefaultTask {
    private Object ini;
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

    /** The jars of the lib (beside the launcher, or the app folder's when the INI names none); none by default. */
    @InputFiles
    public FileCollection getLib() {
        return lib == null ? getProject().files() : getProject().files(lib);
    }

    /** Anything {@code project.files()} takes. */
    public void setLib(Object lib) {
        this.lib = lib;
    }

    /** A signing command with {@code {in}} and {@code {out}}, run as {@code strix-kit sign} runs it; empty for none. */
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
        Map<String, String> texts = new TreeMap<>();
        for (Map.Entry<?, ?> entry : ((Map<?, ?>) value).entrySet()) {
            texts.put(String.valueOf(entry.getKey()), entry.getValue() == null ? null : String.valueOf(entry.getValue()));
        }
        return texts;
    }

    /** A map, or a callable that gives one. */
    public void setProperties(Object properties) {
        this.properties = properties;
    }

    /** The properties for the kit to fill in, with a hint that names them; null for none. */
    protected IniProperties iniProperties() {
        Map<String, String> values = getProperties();
        if (values == null) {
            return null;
        }
        List<String> names = new ArrayList<>();
        for (String key : values.keySet()) {
            names.add("${" + key + "}");
        }
        String hint = "the plugin fills in " + String.join(", ", names) + "; write any other value into the INI";
        return new IniProperties(values::get, name -> hint);
    }

    /** The files of the lib, as the kit takes them. */
    protected static List<Path> paths(Iterable<File> files) {
        List<Path> paths = new ArrayList<>();
        for (File file : files) {
            paths.add(file.toPath());
        }
        return paths;
    }

    /** Anything {@code project.file()} takes, or a callable that gives it; null for none. */
    protected File file(Object value) {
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
}
