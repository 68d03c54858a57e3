package org.strix.kit.ant;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.tools.ant.BuildException;
import org.apache.tools.ant.Project;
import org.apache.tools.ant.Task;
import org.apache.tools.ant.types.FileSet;
import org.strix.kit.KitFailure;
import org.strix.kit.ship.PackageRequest;
import org.strix.kit.ship.PackageResult;
import org.strix.kit.ship.Packager;

/**
 * Ant task that packages an application for Windows users, as {@code strix-kit package} does:
 * {@code <strixpackage ini="app.ini" outdir="dist/ship" jar="dist/app.jar"><lib dir="lib"/></strixpackage>}
 * writes the app folder, its zip and its MSI into {@code outdir}. The files of the nested
 * {@code <lib>} filesets go into the app folder's lib unless the INI's [package] names a lib;
 * nested {@code <signarg value="..."/>} elements are a signing command for the launcher and the MSI.
 * Every rule is the kit's: a refusal fails the build with the kit's lines.
 */
public class PackageTask extends Task {
    private File ini;
    private File outdir;
    private File jar;
    private File base;
    private final List<FileSet> libs = new ArrayList<>();
    private final List<BuildTask.SignArg> signCommand = new ArrayList<>();

    /** The kit INI (required). */
    public void setIni(File ini) {
        this.ini = ini;
    }

    /** The folder the outputs go into (required); made when missing. */
    public void setOutdir(File outdir) {
        this.outdir = outdir;
    }

    /** The jar put inside the launcher when the INI names no {@code jar =}. */
    public void setJar(File jar) {
        this.jar = jar;
    }

    /** Another launcher to start from; by default the kit's own. */
    public void setBase(File base) {
        this.base = base;
    }

    /** A fileset of jars for the app folder's lib. */
    public void addLib(FileSet files) {
        libs.add(files);
    }

    /** One argument of the signing command, run on the launcher and on the MSI: {@code <signarg value="..."/>}. */
    public BuildTask.SignArg createSignArg() {
        BuildTask.SignArg arg = new BuildTask.SignArg();
        signCommand.add(arg);
        return arg;
    }

    @Override
    public void execute() {
        List<Path> files = new ArrayList<>();
        for (FileSet set : libs) {
            for (String name : set.getDirectoryScanner(getProject()).getIncludedFiles()) {
                files.add(new File(set.getDir(getProject()), name).toPath());
            }
        }
        List<String> sign = new ArrayList<>();
        signCommand.forEach(arg -> sign.add(arg.value()));
        try {
            PackageResult result = Packager.pack(new PackageRequest(ini).outDir(outdir).defaultJar(jar).base(base)
                    .defaultLib(files).signCommand(sign));
            result.warnings().forEach(w -> log(w, Project.MSG_WARN));
            result.written().forEach(written -> log("Wrote " + written));
        } catch (KitFailure failure) {
            throw new BuildException(failure.getMessage(), getLocation());
        }
    }
}
