package org.strix.kit.ship;

import org.strix.kit.io.Leftovers;
import java.io.BufferedOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.FileTime;
import java.util.zip.Deflater;
import java.util.zip.ZipEntry;
import java.util.zip.ZipOutputStream;

/** The zip of the app folder: one top folder of the app's name, the same names and bytes, folders as entries of their own. */
final class ZipOut {
    private static final int BUFFER = 1 << 16;

    private ZipOut() {
    }

    /** Writes the zip of folder (read as tree) into a new file zip. */
    static void write(Path folder, Tree tree, Path zip) throws IOException {
        try (OutputStream file = Leftovers.create(
                () -> Files.newOutputStream(zip, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE));
                ZipOutputStream out = new ZipOutputStream(new BufferedOutputStream(file, BUFFER))) {
            // Jars and a runtime's modules are compressed already; the fastest level costs
            // little size and keeps the zip ahead of wixl, which runs beside it.
            out.setLevel(Deflater.BEST_SPEED);
            byte[] buffer = new byte[BUFFER];
            add(out, folder, tree, tree.name + "/", buffer);
            out.finish();
            file.flush();
        }
    }

    private static void add(ZipOutputStream out, Path folder, Tree tree, String prefix, byte[] buffer)
            throws IOException {
        ZipEntry dir = new ZipEntry(prefix);
        dir.setLastModifiedTime(Files.getLastModifiedTime(folder));
        out.putNextEntry(dir);
        out.closeEntry();
        for (String name : tree.files) {
            Path file = folder.resolve(name);
            ZipEntry entry = new ZipEntry(prefix + name);
            FileTime time = Files.getLastModifiedTime(file);
            entry.setLastModifiedTime(time);
            out.putNextEntry(entry);
            try (InputStream in = Files.newInputStream(file)) {
                for (int n; (n = in.read(buffer)) > 0;)
                    out.write(buffer, 0, n);
            }
            out.closeEntry();
        }
        for (Tree sub : tree.folders)
            add(out, folder.resolve(sub.name), sub, prefix + sub.name + "/", buffer);
    }
}
