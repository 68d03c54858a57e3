package org.strix.kit.gradle;

import java.io.File;

import org.gradle.api.DefaultTask;
import org.gradle.api.GradleException;
import org.gradle.api.tasks.InputFile;
import org.gradle.api.tasks.Optional;
import org.gradle.api.tasks.OutputFile;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.BuildRequest;
import org.strix.kit.BuildResult;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Gradle task type that makes a Windows launcher from a kit INI. The INI, the
 * jar and the base are the task's inputs and the launcher its output, so a
 * build with none of them changed leaves the task up to date. Every rule is
 * the kit's: a refusal fails the task with the kit's lines, a warning is
 * logged as one. Written against the part of Gradle's API that has stayed
 * the same from 4.x to 8.x.
 */
public class StrixExe extends DefaultTask {
    private File ini;
    private File output;
    private File jar;
    private File base;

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

    @TaskAction
    public void build() {
        if (ini == null || output == null) {
            throw new GradleException("the task " + getPath() + " needs ini and output");
        }
        BuildRequest request = new BuildRequest(ini.toPath()).output(output.toPath());
        if (jar != null) {
            request.defaultJar(jar.toPath());
        }
        if (base != null) {
            request.base(base.toPath());
        }
        BuildResult result;
        try {
            result = Kit.build(request);
        } catch (KitFailure failure) {
            throw new GradleException("strix-kit did not make " + output + ":" + System.lineSeparator()
                    + String.join(System.lineSeparator(), failure.lines()));
        }
        for (String warning : result.warnings()) {
            getLogger().warn(warning);
        }
    }
}
