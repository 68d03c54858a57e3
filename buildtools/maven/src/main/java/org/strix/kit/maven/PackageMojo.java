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
import org.strix.kit.KitFailure;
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
        PackageRequest request = new PackageRequest(ini).outDir(outputDirectory)
                .defaultJar(ProjectInputs.defaultJar(project, jar, getLog())).base(base)
                .iniText(ProjectInputs.filteredText(project, session, ini.toPath())).signCommand(signCommand)
                .defaultLib(ProjectInputs.runtimeDependencies(project));
        try {
            PackageResult result = Packager.pack(request);
            result.warnings().forEach(getLog()::warn);
            result.written().forEach(written -> getLog().info("Wrote " + written));
        } catch (KitFailure failure) {
            if (failure.isRefusal()) {
                throw new MojoFailureException(failure.getMessage());
            }
            throw new MojoExecutionException(failure.getMessage());
        }
    }
}
