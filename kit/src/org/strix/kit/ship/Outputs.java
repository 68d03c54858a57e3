package org.strix.kit.ship;

import org.strix.kit.io.FileIo;
import org.strix.kit.io.Leftovers;
import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;

/**
 * The outputs in OUTDIR and what may replace them: the app folder, the zip, the MSI and the
 * WiX source of this name and version. A WiX source with the kit's mark is the record of what
 * an earlier package wrote; only what a record names is replaced or deleted.
 */
final class Outputs {
    private static final int LISTED = 3;
    /** Far more than the source of any app folder takes (about 250 bytes a file): a larger one is none of ours. */
    private static final int MAX_RECORD = 64 << 20;
    private static final String HINT = "move it away, or write into another folder with -o";

    final Path outDir;
    final String outName, appName, stem;
    final Path appDir, zip, msi, wxs;
    /** What the records of this app name list, for the old app folder's removal. */
    private final List<Record> records = new ArrayList<>();
    private boolean appExists;

    Outputs(Path outDir, String outName, String appName, String version) {
        this.outDir = outDir;
        this.outName = outName;
        this.appName = appName;
        this.stem = appName + "-" + version;
        appDir = outDir.resolve(appName);
        zip = outDir.resolve(stem + ".zip");
        msi = outDir.resolve(stem + ".msi");
        wxs = outDir.resolve(stem + ".wxs");
    }

    /** The name an output goes by in the messages: as OUTDIR was spelt. */
    String shown(String name) {
        return outName.isEmpty() ? name : outName.endsWith("/") ? outName + name : outName + "/" + name;
    }

    /** What refuses the replacement, in lines; empty when every output may be written. */
    List<String> check() {
        List<String> lines = new ArrayList<>();
        boolean ours = false;
        for (Path file : new Path[] {wxs, zip, msi}) {
            String name = file.getFileName().toString();
            FileIo.Kind kind = FileIo.kind(file);
            if (Files.isSymbolicLink(file) || kind == FileIo.Kind.DIRECTORY || kind == FileIo.Kind.OTHER) {
                refuse(lines, shown(name) + ": not a file package wrote (" + (Files.isSymbolicLink(file) ? "a link"
                        : kind == FileIo.Kind.DIRECTORY ? "a folder" : FileIo.NOT_REGULAR) + ")");
            } else if (kind == FileIo.Kind.FILE && file == wxs) {
                Record r = readRecord(file);
                if (r == null)
                    refuse(lines, shown(name) + ": not written by strix-kit package, so neither it nor this version's "
                            + "zip and MSI are replaced");
                ours = r != null;
            } else if (kind == FileIo.Kind.FILE && !ours) {
                refuse(lines, shown(name) + ": there already, and no " + stem + ".wxs of strix-kit package says it wrote it");
            }
        }
        checkAppFolder(lines);
        return lines;
    }

    private static void refuse(List<String> lines, String line) {
        lines.add(line);
        lines.add(line.substring(0, line.indexOf(": ")) + ": hint: " + HINT);
    }

    private Record readRecord(Path file) {
        try {
            byte[] bytes = FileIo.readAtMost(file, MAX_RECORD);
            return bytes.length > MAX_RECORD ? null : Record.read(bytes, appName);
        } catch (org.strix.kit.io.Refusal r) {
            return null;
        }
    }

    private void checkAppFolder(List<String> lines) {
        if (!Files.exists(appDir, LinkOption.NOFOLLOW_LINKS))
            return;
        if (Files.isSymbolicLink(appDir) || !Files.isDirectory(appDir, LinkOption.NOFOLLOW_LINKS)) {
            refuse(lines, shown(appName) + ": not a folder package wrote (" + (Files.isSymbolicLink(appDir) ? "a link"
                    : "not a folder") + ")");
            return;
        }
        appExists = true;
        try (DirectoryStream<Path> list = Files.newDirectoryStream(outDir, glob(appName) + "-*.wxs")) {
            for (Path p : list) {
                Record r = Files.isRegularFile(p, LinkOption.NOFOLLOW_LINKS) ? readRecord(p) : null;
                if (r != null)
                    records.add(r);
            }
        } catch (IOException e) {
            lines.add(shown("") + ": cannot read: " + FileIo.reason(e));
            return;
        }
        if (records.isEmpty()) {
            refuse(lines, shown(appName) + ": an app folder that no " + appName + "-*.wxs of strix-kit package records; "
                    + "package never deletes what it did not write");
            return;
        }
        List<String> foreign = new ArrayList<>();
        try {
            unrecorded(appDir, "", foreign);
        } catch (IOException e) {
            lines.add(shown(appName) + ": cannot read: " + FileIo.reason(e));
            return;
        }
        for (int i = 0; i < foreign.size() && i < LISTED; i++)
            lines.add(shown(appName + "/" + foreign.get(i)) + ": not written by strix-kit package (no " + appName
                    + "-*.wxs lists it), and package never deletes what it did not write");
        if (foreign.size() > LISTED)
            lines.add(shown(appName) + ": and " + (foreign.size() - LISTED) + " more such files");
        if (!foreign.isEmpty())
            lines.add(shown(appName) + ": hint: move them out of the app folder, or write into another folder with -o");
    }

    /** A glob that matches the name itself, its own glob characters escaped. */
    private static String glob(String name) {
        StringBuilder s = new StringBuilder();
        for (char c : name.toCharArray()) {
            if ("*?[]{}\\,".indexOf(c) >= 0)
                s.append('\\');
            s.append(c);
        }
        return s.toString();
    }

    private boolean recordedFile(String path) {
        for (Record r : records)
            if (r.files.contains(path))
                return true;
        return false;
    }

    private boolean recordedFolder(String path) {
        for (Record r : records)
            if (r.folders.contains(path))
                return true;
        return false;
    }

    private void unrecorded(Path folder, String prefix, List<String> out) throws IOException {
        List<Path> children = new ArrayList<>();
        try (DirectoryStream<Path> list = Files.newDirectoryStream(folder)) {
            for (Path child : list)
                children.add(child);
        }
        children.sort(null);
        for (Path child : children) {
            String path = prefix + child.getFileName();
            if (Files.isDirectory(child, LinkOption.NOFOLLOW_LINKS)) {
                if (!recordedFolder(path))
                    out.add(path + "/");
                else
                    unrecorded(child, path + "/", out);
            } else if (!recordedFile(path)) {
                out.add(path);
            }
        }
    }

    /**
     * Puts the staged outputs in their places: the app folder (the old one moved aside first,
     * and back when the new one cannot take its place), then the MSI, the zip and last the WiX
     * source, the record. Lines gets a word on what could not be removed.
     */
    void commit(Staging staging, List<String> lines) throws IOException {
        Path aside = null;
        if (appExists) {
            aside = outDir.resolve(Leftovers.uniqueStem() + ".old");
            Files.move(appDir, aside, StandardCopyOption.ATOMIC_MOVE);
        }
        try {
            Files.move(staging.folder.resolve(appName), appDir, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException e) {
            if (aside != null)
                Files.move(aside, appDir, StandardCopyOption.ATOMIC_MOVE);
            throw e;
        }
        for (Path file : new Path[] {msi, zip, wxs})
            Files.move(staging.folder.resolve(file.getFileName().toString()), file, StandardCopyOption.ATOMIC_MOVE,
                    StandardCopyOption.REPLACE_EXISTING);
        if (aside != null && !removeRecorded(aside, ""))
            lines.add(shown(aside.getFileName().toString()) + ": the old app folder, left there: it holds files "
                    + "package did not write");
    }

    /** Deletes what the records list, and the folders that it empties; whether nothing is left. */
    private boolean removeRecorded(Path folder, String prefix) throws IOException {
        List<Path> children = new ArrayList<>();
        try (DirectoryStream<Path> list = Files.newDirectoryStream(folder)) {
            for (Path child : list)
                children.add(child);
        }
        boolean empty = true;
        for (Path child : children) {
            String path = prefix + child.getFileName();
            if (Files.isDirectory(child, LinkOption.NOFOLLOW_LINKS))
                empty &= recordedFolder(path) && removeRecorded(child, path + "/");
            else if (recordedFile(path))
                Files.delete(child);
            else
                empty = false;
        }
        if (empty)
            Files.delete(folder);
        return empty;
    }
}
