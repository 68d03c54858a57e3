package org.strix.kit.maven;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.maven.artifact.Artifact;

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
import org.strix.kit.config.IniFilter;

/**
 * Makes the project's Windows launcher from a kit INI. Every rule is the
 * kit's: its refusals fail the build with its own lines, its warnings become
 * Maven warnings. Only the {@code ${...}} in the INI's values are the
 * plugin's, filled in from the project before the kit sees the text.
 */
@Mojo(name = "build", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true,
      requiresDependencyResolution = ResolutionScope.RUNTIME)
public final class BuildMojo extends AbstractMojo {
    /** The value of {@code jar} that asks for no default jar at all. */
    static final String NO_JAR = "none";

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
        BuildRequest request = new BuildRequest(ini).output(output).defaultJar(defaultJar()).base(base)
                .iniText(filteredText(ini.toPath())).signCommand(signCommand).createFolder(true);
        if (copyDependencies) {
            request.lib(libFolder, runtimeDependencies());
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

    /** The files of the compile and runtime dependencies, as Maven resolved them. */
    private List<Path> runtimeDependencies() {
        List<Path> files = new ArrayList<>();
        for (Artifact artifact : project.getArtifacts()) {
            if (artifact.getArtifactHandler().isAddedToClasspath() && artifact.getFile() != null
                    && (Artifact.SCOPE_COMPILE.equals(artifact.getScope()) || Artifact.SCOPE_RUNTIME.equals(artifact.getScope()))) {
                files.add(artifact.getFile().toPath());
            }
        }
        return files;
    }

    /** The project's main artifact unless {@code jar} says otherwise. */
    private Path defaultJar() {
        if (jar != null && !jar.isBlank()) {
            return NO_JAR.equals(jar.trim()) ? null : project.getBasedir().toPath().resolve(jar.trim());
        }
        File artifact = project.getArtifact() == null ? null : project.getArtifact().getFile();
        if (artifact != null && artifact.isFile()) {
            return artifact.toPath();
        }
        getLog().info("The project's main artifact is not built (yet): the launcher holds only the INI's jar, if any");
        return null;
    }

    /**
     * The INI with the project's properties filled in, or null when the kit
     * is to read the file itself (see IniFilter.textToFill): it names no
     * property, or the kit refuses it in its own words.
     */
    private String filteredText(Path iniPath) throws MojoExecutionException, MojoFailureException {
        String text = IniFilter.textToFill(iniPath);
        if (text == null) {
            return null;
        }
        IniFilter.Outcome outcome = IniFilter.filter(text, new ProjectProperties(project, session)::value);
        if (!outcome.problems().isEmpty()) {
            throw new MojoFailureException("The INI's properties could not be filled in:\n"
                    + String.join("\n", outcome.problemLines(iniPath.toString())));
        }
        return outcome.text();
    }
}
