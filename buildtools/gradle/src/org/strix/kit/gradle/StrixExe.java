package org.strix.kit.gradle;

import java.io.File;
import java.util.ArrayList;
import java.util.List;

import org.gradle.api.DefaultTask;
import org.gradle.api.GradleException;
import org.gradle.api.tasks.Input;
import org.gradle.api.tasks.InputFile;
import org.gradle.api.tasks.Optional;
import org.gradle.api.tasks.OutputFile;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Gradle task type that makes a Windows launcher from a kit INI. The INI, the
 * jar and the base are the task's inputs and the launcher its output, so a
 * build with none of them changed leaves the task up to date. Every rule and
 * every word is the kit's: a failure fails the task with the kit's lines, a
 * warning is logged as one; the output's folder is made. Written against the
 * part of Gradle's API that has stayed the same from 4.x to 8.x.
 */
public class StrixExe extends DefaultTask {
    private File ini;
    private File output;
    private File jar;
    private File base;
    private List<String> signCommand = new ArrayList<>();

    /** The kit INI (required). */
    @InputFile
    public File getIni() {
        return ini;
    }

    /** Anything {@code project.file()} takes. */
    public void setIni(Object ini) {
        this.ini = getProject().file(ini);
    }

    /** The launcher to write (required). */
    @OutputFile
    public File getOutput() {
        return output;
    }

    public void setOutput(Object output) {
        this.output = getProject().file(output);
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    @InputFile
    @Optional
    public File getJar() {
        return jar;
    }

    public void setJar(Object jar) {
        this.jar = jar == null ? null : getProject().file(jar);
    }

    /** Another launcher to start from; by default the kit's own. */
    @InputFile
    @Optional
    public File getBase() {
        return base;
    }

    public void setBase(Object base) {
        this.base = base == null ? null : getProject().file(base);
    }

    /** A signing command, run as {@code strix-kit sign} runs it: {@code {in}} and {@code {out}} are filled in. */
    @Input
    @Optional
    public List<String> getSignCommand() {
        return signCommand;
    }

    public void setSignCommand(List<String> signCommand) {
        this.signCommand = signCommand == null ? new ArrayList<>() : new ArrayList<>(signCommand);
    }

    @TaskAction
    public void build() {
        try {
            Kit.build(new BuildRequest(ini).output(output).defaultJar(jar).base(base).signCommand(signCommand)
                    .createFolder(true)).warnings().forEach(getLogger()::warn);
        } catch (KitFailure failure) {
            throw new GradleException(failure.getMessage());
        }
    }
}
