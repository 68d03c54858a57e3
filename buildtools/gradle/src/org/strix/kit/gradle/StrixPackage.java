package org.strix.kit.gradle;

import java.io.File;

import org.gradle.api.GradleException;
import org.gradle.api.tasks.OutputDirectory;
import org.gradle.api.tasks.TaskAction;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;

/**
 * Gradle task type that packages an application for Windows users, as {@code strix-kit
 * package} does: the app folder, its zip and its MSI in {@code outputDir}. The plugin
 * {@code org.strix.kit} adds one, {@code strixPackage}, into {@code build/strix/package/}. The
 * files of {@code lib} go into the app folder's lib unless the INI's [package] names a lib.
 * Every rule is the kit's: a refusal fails the task with the kit's lines.
 */
public class StrixPackage extends StrixTask {
    private Object outputDir;

    public StrixPackage() {
        // What the INI's [package] names (globs, a runtime folder) is read only when the task
        // runs, so no up-to-date check could see it change: the task always runs.
        getOutputs().upToDateWhen(task -> false);
    }

    /** The folder the outputs go into (required). */
    @OutputDirectory
    public File getOutputDir() {
        return file(outputDir);
    }

    public void setOutputDir(Object outputDir) {
        this.outputDir = outputDir;
    }

    @TaskAction
    public void pack() {
        PackageRequest request = new PackageRequest(getIni()).outDir(getOutputDir()).properties(iniProperties())
                .defaultJar(getJar()).base(getBase()).signCommand(getSignCommand())
                .defaultLib(paths(getLib().getFiles()));
        PackageResult result;
        try {
            result = Packager.pack(request);
        } catch (KitFailure failure) {
            throw new GradleException(failure.getMessage());
        }
        result.warnings().forEach(getLogger()::warn);
    }
}
