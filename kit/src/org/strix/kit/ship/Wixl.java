package org.strix.kit.ship;

import org.strix.kit.io.Leftovers;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * wixl, msitools' WiX compiler, which makes the MSI on any host. It reads the source's Source
 * paths from its working folder, and may exit 0 with nothing written or with GLib's CRITICAL
 * lines: only an MSI that is there and reads as one counts.
 */
final class Wixl {
    static final String PROGRAM = "wixl";
    static final String MISSING = "strix-kit package: no wixl on the path, which makes the MSI: install the package "
            + "wixl (msitools 0.101 or later: apt-get install wixl)";
    private static final int MAX_OUTPUT = 1 << 16;

    private final Process process;
    private final ByteArrayOutputStream output = new ByteArrayOutputStream();
    private final Thread reader;

    /** wixl on the search path (PATH's form), or null. */
    static Path find(String searchPath) {
        if (searchPath == null)
            return null;
        for (String folder : searchPath.split(File.pathSeparator, -1)) {
            if (folder.isEmpty())
                continue;
            try {
                Path candidate = Path.of(folder, PROGRAM);
                if (Files.isRegularFile(candidate) && Files.isExecutable(candidate))
                    return candidate;
            } catch (java.nio.file.InvalidPathException e) {
                // Not a folder this host names; the next one.
            }
        }
        return null;
    }

    private Wixl(Process process) {
        this.process = process;
        InputStream in = process.getInputStream();
        reader = new Thread(() -> {
            byte[] b = new byte[4096];
            try {
                for (int n; (n = in.read(b)) > 0;)
                    synchronized (output) {
                        // What is kept is for the message; the rest is read and dropped so wixl never blocks.
                        if (output.size() < MAX_OUTPUT)
                            output.write(b, 0, Math.min(n, MAX_OUTPUT - output.size()));
                    }
            } catch (IOException e) {
                // The process ended; what was read is kept.
            }
        }, "wixl output");
        reader.setDaemon(true);
        reader.start();
    }

    /** Starts wixl in folder on the source, writing msi (both names in folder). */
    static Wixl start(Path wixl, Path folder, String source, String msi) throws IOException {
        List<String> command = new ArrayList<>(List.of(wixl.toString(), "-o", msi, source));
        ProcessBuilder builder = new ProcessBuilder(command).directory(folder.toFile()).redirectErrorStream(true);
        Process process = Leftovers.start(builder);
        process.getOutputStream().close();
        return new Wixl(process);
    }

    /** Waits for wixl's end: null when it made the MSI, else what went wrong, in lines. */
    List<String> finish(Path msi) {
        int code;
        while (true) {
            try {
                code = process.waitFor();
                reader.join();
                Leftovers.ended(process);
                break;
            } catch (InterruptedException e) {
                // wixl is writing into this run's folder: wait for it.
            }
        }
        String text;
        synchronized (output) {
            text = output.toString(StandardCharsets.UTF_8);
        }
        List<String> lines = new ArrayList<>();
        boolean critical = text.contains("CRITICAL");
        boolean made = Files.isRegularFile(msi) && msi.toFile().length() > 0;
        if (code == 0 && !critical && made)
            return null;
        lines.add("strix-kit package: wixl " + (code != 0 ? "ended with exit code " + code
                : critical ? "reported a critical error" : "wrote no MSI") + "; nothing was written");
        for (String line : text.split("\n"))
            if (!line.isBlank())
                lines.add("wixl: " + line);
        return lines;
    }

    void stop() {
        process.destroyForcibly();
    }
}
