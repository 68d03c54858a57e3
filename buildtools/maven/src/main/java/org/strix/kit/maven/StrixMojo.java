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
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.project.MavenProject;
import org.strix.kit.IniProperties;
import org.strix.kit.KitFailure;

/**
 * What the plugin's goals share: the INI, the jar, the base, skip and the signing command, and
 * what they take from the project (its main artifact, its runtime dependencies, the values of
 * the INI's {@code ${...}}), handed to the kit as they are. Every rule is the kit's: its
 * refusals fail the build with its own lines, its other failures are errors of the goal.
 */
abstract class StrixMojo extends AbstractMojo {
    /** The value of {@code jar} that asks for no default jar at all. */
    static final String NO_JAR = "none";

    /** The kit INI; relative to the project's folder. */
    @Parameter(property = "strix.ini", required = true)
    protected File ini;

    /**
     * The jar put inside the launcher when the INI names no {@code jar =}:
     * by default the project's main artifact; {@code none} for none.
     */
    @Parameter(property = "strix.jar")
    private String jar;

    /** Another launcher to start from; by default the kit's own. */
    @Parameter(property = "strix.base")
    protected File base;

    /** Skips the goal. */
    @Parameter(property = "strix.skip", defaultValue = "false")
    private boolean skip;

    /**
     * A signing command, run as {@code strix-kit sign} runs it: {@code {in}} and {@code {out}} are
     * filled in (by the goal package on the launcher and then on the MSI).
     */
    @Parameter
    protected List<String> signCommand;

    @Parameter(defaultValue = "${project}", readonly = true, required = true)
    protected MavenProject project;

    @Parameter(defaultValue = "${session}", readonly = true, required = true)
    private MavenSession session;

    @Override
    public final void execute() throws MojoExecutionException, MojoFailureException {
        if (skip) {
            getLog().info("Skipping the " + what() + " (skip is set)");
            return;
        }
        try {
            run();
        } catch (KitFailure failure) {
            if (failure.isRefusal()) {
                throw new MojoFailureException(failure.getMessage());
            }
            throw new MojoExecutionException(failure.getMessage());
        }
    }

    /** What the goal makes, for the line that says it is skipped. */
    abstract String what();

    /** The goal's work, once skip is not set. */
    abstract void run() throws KitFailure;

    /** The project's properties for the INI's {@code ${...}}, with Maven's hint. */
    IniProperties properties() {
        return new IniProperties(new ProjectProperties(project, session)::value, null);
    }

    /** The files of the compile and runtime dependencies, as Maven resolved them. */
    List<Path> runtimeDependencies() {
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
    Path defaultJar() {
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
}
