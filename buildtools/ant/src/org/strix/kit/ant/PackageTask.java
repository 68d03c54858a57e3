package org.strix.kit.ant;

import java.io.File;
import java.nio.file.Path;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;

/**
 * Ant task that packages an application for Windows users, as {@code strix-kit package} does:
 * {@code <strixpackage ini="app.ini" outdir="dist/ship" jar="dist/app.jar"><lib dir="lib"/></strixpackage>}
 * writes the app folder, its zip and its MSI into {@code outdir}. The files of the nested
 * {@code <lib>} filesets go into the app folder's lib unless the INI's [package] names a lib;
 * nested {@code <signarg value="..."/>} elements sign the launcher and the MSI. Every rule is
 * the kit's: a refusal fails the build with the kit's lines.
 */
public class PackageTask extends KitTask {
    private File outdir;

    /** The folder the outputs go into (required); made when missing. */
    public void setOutdir(File outdir) {
        this.outdir = outdir;
    }

    @Override
    public void execute() {
        PackageResult result;
        try {
            result = Packager.pack(new PackageRequest(ini()).outDir(outdir).defaultJar(jar()).base(base())
                    .defaultLib(lib()).signCommand(signCommand()));
        } catch (KitFailure failure) {
            throw new BuildException(failure.getMessage(), getLocation());
        }
        result.warnings().forEach(w -> log(w, Project.MSG_WARN));
        for (Path written : result.written()) {
            log("Wrote " + written);
        }
    }
}
