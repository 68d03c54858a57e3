package org.strix.kit.maven;

import java.io.File;
import java.nio.file.Path;

import org.apache.maven.plugins.annotations.LifecyclePhase;
import org.apache.maven.plugins.annotations.Mojo;
import org.apache.maven.plugins.annotations.Parameter;
import org.apache.maven.plugins.annotations.ResolutionScope;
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
public final class PackageMojo extends StrixMojo {
    /** The folder the outputs go into. */
    @Parameter(property = "strix.packageDirectory", defaultValue = "${project.build.directory}/strix", required = true)
    private File outputDirectory;

    @Override
    String what() {
        return "package";
    }

    @Override
    void run() throws KitFailure {
        PackageResult result = Packager.pack(new PackageRequest(ini).outDir(outputDirectory).defaultJar(defaultJar())
                .defaultLib(runtimeDependencies()).properties(properties()).base(base).signCommand(signCommand));
        result.warnings().forEach(getLog()::warn);
        for (Path written : result.written()) {
            getLog().info("Wrote " + written);
        }
    }
}
