package org.strix.kit.ship;

import org.strix.kit.BuildRequest;
import org.strix.kit.BuildResult;
import org.strix.kit.Builder;
import org.strix.kit.ExitCode;
import org.strix.kit.Kit;
import org.strix.kit.KitFailure;
import org.strix.kit.config.ConfigReader;
import org.strix.kit.config.Ini;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Leftovers;
import org.strix.kit.io.Refusal;
import org.strix.kit.io.Utf;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * strix-kit package: the app folder, its zip and its MSI in OUTDIR. Everything is made in a
 * folder of this run's own and checked before it takes its place, so a refusal or a failure
 * leaves OUTDIR as it was.
 */
public final class Packager {
    private static final String PLACEHOLDER = "app";

    private final PackageRequest request;
    private final String iniName, outName;
    /** The text read instead of the INI file (given, or with the properties filled in); null: the file. */
    private String iniText;
    private Plan plan;
    private Staging staging;
    /** OUTDIR's first folder this run made, removed again on failure; null when OUTDIR was there. */
    private Path madeFolder;

    private Packager(PackageRequest request) {
        this.request = request;
        this.iniName = request.iniName != null ? request.iniName : String.valueOf(request.ini);
        this.outName = request.outName != null ? request.outName : String.valueOf(request.outDir);
    }

    /**
     * Makes the package the request names; a refusal or a failure writes nothing. The failure's
     * message is the kit's, its lines under "strix-kit did not package into OUTDIR:".
     */
    public static PackageResult pack(PackageRequest request) throws KitFailure {
        if (request.ini == null || request.outDir == null)
            throw new KitFailure("strix-kit package: a package needs an INI and an output folder", ExitCode.WRONG)
                    .under("strix-kit did not package into " + (request.outDir == null ? "a folder" : request.outDir) + ":");
        Packager packager = new Packager(request);
        String heading = "strix-kit did not package into " + packager.outName + ":";
        try {
            return packager.run();
        } catch (KitFailure f) {
            packager.undo();
            throw f.under(heading);
        } catch (IOException e) {
            packager.undo();
            throw new KitFailure("strix-kit package: " + FileIo.reason(e) + "; nothing was written", ExitCode.UNUSABLE)
                    .under(heading);
        } catch (RuntimeException | Error e) {
            packager.undo();
            throw KitFailure.internal(e).under(heading);
        }
    }

    private void undo() {
        if (staging != null)
            staging.remove();
        for (Path p = request.outDir.toAbsolutePath(); madeFolder != null && p != null; p = p.getParent()) {
            FileIo.deleteQuietly(p);
            if (p.equals(madeFolder.toAbsolutePath()))
                break;
        }
    }

    /** The appName a first look at the INI finds, to name the exe the build writes. */
    private String appNameGuess() {
        String text = iniText;
        if (text == null) {
            try {
                // No more than the kit's INI reader takes: the build then refuses a larger one.
                text = Utf.decode(FileIo.readAtMost(request.ini, Ini.MAX_BYTES));
            } catch (Refusal r) {
                return PLACEHOLDER;
            }
        }
        String name = text == null ? "" : ConfigReader.launcherValue(text, "appName");
        return name.isEmpty() || WindowsNames.fault(name) != null || !FileIo.isPath(name) ? PLACEHOLDER : name;
    }

    private PackageResult run() throws KitFailure, IOException {
        iniText = request.iniText != null || request.properties == null ? request.iniText
                : request.properties.fill(request.ini, iniName);
        Path wixl = Wixl.find(request.searchPath);
        if (wixl == null)
            throw new KitFailure(Wixl.MISSING, ExitCode.UNUSABLE);
        FileIo.Kind kind = FileIo.kind(request.outDir);
        if (kind == FileIo.Kind.FILE || kind == FileIo.Kind.OTHER)
            throw new KitFailure(outName + ": not a folder; -o names the folder the outputs go into", ExitCode.WRONG);
        makeOutDir();
        staging = Staging.create(request.outDir);
        String guess = appNameGuess();
        Path app = staging.folder.resolve(guess);
        Leftovers.create(() -> Files.createDirectory(app));
        BuildResult built;
        try {
            built = Kit.build(buildRequest(app.resolve(guess + ".exe")));
        } catch (KitFailure f) {
            // The launcher was made where the run works; the user knows OUTDIR.
            List<String> lines = new ArrayList<>();
            for (String line : f.lines())
                lines.add(line.replace(staging.folder.toString(), outName));
            throw new KitFailure(lines, f.exitCode());
        }
        String appName = plan.product.appName;
        if (!appName.equals(guess))
            throw new KitFailure("strix-kit package: internal: appName read as '" + guess + "', then as '" + appName
                    + "'", ExitCode.UNUSABLE);
        Outputs outputs = new Outputs(request.outDir, outName, appName, plan.versionText);
        List<String> refused = outputs.check();
        if (!refused.isEmpty())
            throw new KitFailure(refused, ExitCode.WRONG);
        copyInputs(app);
        Tree tree = Tree.read(app, appName);
        Path wxs = staging.folder.resolve(outputs.wxs.getFileName().toString());
        byte[] source = Wxs.write(plan.product, tree).getBytes(StandardCharsets.UTF_8);
        Leftovers.create(() -> Files.write(wxs, source, StandardOpenOption.CREATE_NEW));
        Path msi = staging.folder.resolve(outputs.msi.getFileName().toString());
        Set<String> streams = makeMsiAndZip(wixl, tree, app, wxs, msi,
                staging.folder.resolve(outputs.zip.getFileName().toString()));
        if (request.signCommand != null)
            MsiSigner.sign(msi, streams, outputs.shown(msi.getFileName().toString()), request.signCommand);
        List<String> lines = new ArrayList<>(built.warnings());
        outputs.commit(staging, lines);
        staging.remove();
        staging = null;
        List<Path> written = List.of(outputs.appDir, outputs.zip, outputs.msi, outputs.wxs);
        for (Path p : written)
            lines.add("wrote " + outputs.shown(p.getFileName().toString()));
        return new PackageResult(built.warnings(), written, lines);
    }

    private void makeOutDir() throws IOException {
        Path missing = null;
        for (Path p = request.outDir.toAbsolutePath(); p != null && !Files.exists(p, LinkOption.NOFOLLOW_LINKS);
                p = p.getParent())
            missing = p;
        if (missing == null)
            return;
        Files.createDirectories(request.outDir);
        madeFolder = missing;
    }

    private BuildRequest buildRequest(Path exe) {
        String iniDir = Builder.folderOf(iniName);
        BuildRequest build = new BuildRequest(request.ini).output(exe).base(request.base).defaultJar(request.defaultJar)
                .signCommand(request.signCommand);
        build.check((config, problems) -> {
            plan = Plan.settle(config, iniDir, iniName, request.defaultLib, request.outDir, problems);
            // The jars go in by the build's own copying into lib, so its check of the
            // classpath's folders sees the folder filled.
            List<Path> jars = new ArrayList<>();
            for (Inputs.Source s : plan.lib)
                jars.add(s.path);
            build.lib(Plan.LIB, jars);
        });
        if (iniText != null)
            build.iniText(iniText);
        return build.names(iniName, exe.getFileName().toString(), request.baseName);
    }

    private void copyInputs(Path app) throws IOException {
        for (Inputs.Source s : plan.files)
            copy(s.path, app.resolve(s.name));
        if (plan.runtime == null)
            return;
        Path jre = Leftovers.create(() -> Files.createDirectory(app.resolve(Plan.JRE)));
        for (RuntimeFolder.Item item : plan.runtimeItems) {
            Path to = jre.resolve(item.path);
            if (item.folder)
                Leftovers.create(() -> Files.createDirectory(to));
            else
                copy(item.source, to);
        }
    }

    /** A copy with the source's time, so the zip's entries carry it. */
    private static void copy(Path from, Path to) throws IOException {
        Leftovers.create(() -> Files.copy(from, to));
        Files.setLastModifiedTime(to, Files.getLastModifiedTime(from));
    }

    /** wixl makes the MSI while this thread writes the zip; the MSI's stream names. */
    private static Set<String> makeMsiAndZip(Path wixl, Tree tree, Path app, Path wxs, Path msi, Path zip)
            throws IOException, KitFailure {
        Wixl running = Wixl.start(wixl, wxs.getParent(), wxs.getFileName().toString(), msi.getFileName().toString());
        try {
            ZipOut.write(app, tree, zip);
        } catch (IOException e) {
            running.stop();
            running.finish(msi);
            throw e;
        }
        List<String> failed = running.finish(msi);
        if (failed != null)
            throw new KitFailure(failed, ExitCode.UNUSABLE);
        try {
            return Msi.names(msi);
        } catch (Msi.Unreadable u) {
            throw new KitFailure("strix-kit package: wixl wrote an MSI that does not read as one (" + u.getMessage()
                    + "); nothing was written", ExitCode.UNUSABLE);
        }
    }
}
