package org.strix.kit.maven;

import java.io.File;

import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.plugins.annotations.ResolutionScope;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Makes the project's Windows launcher from a kit INI. Every rule is the
 * kit's: its refusals fail the build with its own lines, its warnings become
 * Maven warnings. Only the {@code ${...}} in the INI's values are the
 * plugin's, filled in from the project before the kit reads the text.
 */
@Mojo(name = "build", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true,
      requiresDependencyResolution = ResolutionScope.RUNTIME)
public final class BuildMojo extends StrixMojo {
    /** The launcher to write. */
    @Parameter(property = "strix.output", defaultValue = "${project.build.directory}/${project.build.finalName}.exe",
               required = true)
    private File output;

    /** Copies the project's runtime dependencies into {@code libFolder} beside the launcher. */
    @Parameter(property = "strix.copyDependencies", defaultValue = "true")
    private boolean copyDependencies;

    /** The folder beside the launcher that the runtime dependencies are copied into. */
    @Parameter(property = "strix.libFolder", defaultValue = BuildRequest.DEFAULT_LIB_FOLDER)
    private String libFolder;

    @Override
    String what() {
        return "launcher";
    }

    @Override
    void run() throws KitFailure {
        BuildRequest request = new BuildRequest(ini).output(output).defaultJar(defaultJar()).base(base)
                .properties(properties()).signCommand(signCommand).createFolder(true);
        if (copyDependencies) {
            request.lib(libFolder, runtimeDependencies());
        }
        Kit.build(request).warnings().forEach(getLog()::warn);
        getLog().info("Built " + output);
    }
}
