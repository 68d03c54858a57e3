package org.strix.kit.maven;

import java.io.File;
import java.util.List;

import org.apache.maven.execution.MavenSession;
import org.apache.maven.plugin.AbstractMojo;
import org.apache.maven.plugin.MojoExecutionException;
import org.apache.maven.plugin.MojoFailureException;
import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.plugins.annotations.ResolutionScope;
import org.apache.maven.project.MavenProject;
import org.strix.kit.BuildRequest;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;

/**
 * Makes the project's Windows launcher from a kit INI. Every rule is the
 * kit's: its refusals fail the build with its own lines, its warnings become
 * Maven warnings. Only the {@code ${...}} in the INI's values are the
 * plugin's, filled in from the project before the kit sees the text.
 */
@Mojo(name = "build", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true,
      requiresDependencyResolution = ResolutionScope.RUNTIME)
public final class BuildMojo extends AbstractMojo {
    /** The kit INI; relative to the project's folder. */
    @Parameter(property = "strix.ini", required = true)
    private File ini;

    /** The launcher to write. */
    @Parameter(property = "strix.output", defaultValue = "${project.build.directory}/${project.build.finalName}.exe",
               required = true)
    private File output;

    /**
     * The jar put inside the launcher when the INI names no {@code jar =}:
     * by default the project's main artifact; {@code none} for none.
     */
    @Parameter(property = "strix.jar")
    private String jar;

    /** Another launcher to start from; by default the kit's own. */
    @Parameter(property = "strix.base")
    private File base;

    /** Copies the project's runtime dependencies into {@code libFolder} beside the launcher. */
    @Parameter(property = "strix.copyDependencies", defaultValue = "true")
    private boolean copyDependencies;

    /** The folder beside the launcher that the runtime dependencies are copied into. */
    @Parameter(property = "strix.libFolder", defaultValue = BuildRequest.DEFAULT_LIB_FOLDER)
    private String libFolder;

    /** Skips the goal. */
    @Parameter(property = "strix.skip", defaultValue = "false")
    private boolean skip;

    /** A signing command, run as {@code strix-kit sign} runs it: {@code {in}} and {@code {out}} are filled in. */
    @Parameter
    private List<String> signCommand;

    @Parameter(defaultValue = "${project}", readonly = true, required = true)
    private MavenProject project;

    @Parameter(defaultValue = "${session}", readonly = true, required = true)
    private MavenSession session;

    @Override
    public void execute() throws MojoExecutionException, MojoFailureException {
        if (skip) {
            getLog().info("Skipping the launcher (skip is set)");
            return;
        }
        BuildRequest request = new BuildRequest(ini).output(output)
                .defaultJar(ProjectInputs.defaultJar(project, jar, getLog())).base(base)
                .iniText(ProjectInputs.filteredText(project, session, ini.toPath())).signCommand(signCommand)
                .createFolder(true);
        if (copyDependencies) {
            request.lib(libFolder, ProjectInputs.runtimeDependencies(project));
        }
        try {
            Kit.build(request).warnings().forEach(getLog()::warn);
        } catch (KitFailure failure) {
            if (failure.isRefusal()) {
                throw new MojoFailureException(failure.getMessage());
            }
            throw new MojoExecutionException(failure.getMessage());
        }
        getLog().info("Built " + output);
    }
}
