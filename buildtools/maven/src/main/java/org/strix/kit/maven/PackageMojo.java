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
import org.strix.kit.KitFailure;
import org.strix.kit.config.IniFilter;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;

/**
 * Packages the project for Windows users, as {@code strix-kit package} does: the app folder,
 * its zip and its MSI in {@code ${project.build.directory}/strix/}. The launcher holds the main
 * artifact, and lib the runtime dependencies unless the INI's [package] names a lib. Every rule
 * is the kit's: its refusals fail the build with its own lines.
 */
@Mojo(name = "package", defaultPhase = LifecyclePhase.PACKAGE, threadSafe = true,
      requiresDependencyResolution = ResolutionScope.RUNTIME)
public final class PackageMojo extends AbstractMojo {
    /** The kit INI; relative to the project's folder. */
    @Parameter(property = "strix.ini", required = true)
    private File ini;

    /** The folder the outputs go into. */
    @Parameter(property = "strix.packageDirectory", defaultValue = "${project.build.directory}/strix", required = true)
    private File outputDirectory;

    /** The jar inside the launcher when the INI names no {@code jar =}: the main artifact; {@code none} for none. */
    @Parameter(property = "strix.jar")
    private String jar;

    /** Another launcher to start from; by default the kit's own. */
    @Parameter(property = "strix.base")
    private File base;

    /** Skips the goal. */
    @Parameter(property = "strix.skip", defaultValue = "false")
    private boolean skip;

    /** A signing command with {@code {in}} and {@code {out}}: run on the launcher and then on the MSI. */
    @Parameter
    private List<String> signCommand;

    @Parameter(defaultValue = "${project}", readonly = true, required = true)
    private MavenProject project;

    @Parameter(defaultValue = "${session}", readonly = true, required = true)
    private MavenSession session;

    @Override
    public void execute() throws MojoExecutionException, MojoFailureException {
        if (skip) {
            getLog().info("Skipping the package (skip is set)");
            return;
        }
        Path iniPath = ini.toPath();
        PackageRequest request = new PackageRequest(iniPath).outDir(outputDirectory.toPath()).defaultJar(defaultJar())
                .defaultLib(runtimeDependencies());
        String text = IniFilter.textToFill(iniPath);
        if (text != null) {
            IniFilter.Outcome outcome = IniFilter.filter(text, new ProjectProperties(project, session)::value);
            if (!outcome.problems().isEmpty()) {
                throw new MojoFailureException("The INI's properties could not be filled in:\n"
                        + String.join("\n", outcome.problemLines(iniPath.toString())));
            }
            request.iniText(outcome.text());
        }
        if (base != null) {
            request.base(base.toPath());
        }
        if (signCommand != null && !signCommand.isEmpty()) {
            request.signCommand(signCommand);
        }
        PackageResult result;
        try {
            result = Packager.pack(request);
        } catch (KitFailure failure) {
            String message = "strix-kit did not package into " + outputDirectory + ":\n" + String.join("\n", failure.lines());
            if (failure.isRefusal()) {
                throw new MojoFailureException(message);
            }
            throw new MojoExecutionException(message);
        }
        for (String warning : result.warnings()) {
            getLog().warn(warning);
        }
        for (Path written : result.written()) {
            getLog().info("Wrote " + written);
        }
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
            return BuildMojo.NO_JAR.equals(jar.trim()) ? null : project.getBasedir().toPath().resolve(jar.trim());
        }
        File artifact = project.getArtifact() == null ? null : project.getArtifact().getFile();
        return artifact != null && artifact.isFile() ? artifact.toPath() : null;
    }
}
