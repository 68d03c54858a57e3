package org.strix.kit.ship;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.strix.kit.KitProcess;

/** A package stopped by a signal while wixl runs leaves OUTDIR as it was. */
class PackageInterruptTest extends PackageFixture {
    private static String classPath() {
        String named = System.getenv("STRIX_TEST_CLASSPATH");
        return named != null ? named : System.getProperty("java.class.path");
    }

    @Test
    void aSignalWhileWixlRunsRemovesWhatTheRunWrote() throws IOException, InterruptedException {
        Path bin = dir.resolve("bin");
        Files.createDirectories(bin);
        Path wixl = bin.resolve("wixl");
        // Says it started, then runs until it is stopped, writing nothing: a signal that comes
        // late on a busy machine still finds it running (exec, so stopping it ends the sleep too).
        Files.writeString(wixl, "#!/bin/sh\n: > \"$STRIX_TEST_MARK\"\nexec sleep 300\n");
        wixl.toFile().setExecutable(true);
        Files.createDirectories(dir.resolve("out"));
        for (String signal : new String[] {"TERM", "INT"}) {
            Path mark = dir.resolve("started-" + signal);
            ProcessBuilder builder = KitProcess.withDefaultSigint(List.of(
                    Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                    "-cp", classPath(), "org.strix.kit.cli.Main", "package", path("app.ini"), "-o", path("out")))
                    .redirectErrorStream(true).redirectOutput(ProcessBuilder.Redirect.DISCARD);
            builder.environment().put("PATH", bin + java.io.File.pathSeparator + System.getenv("PATH"));
            builder.environment().put("STRIX_TEST_MARK", mark.toString());
            Process child = builder.start();
            while (!Files.exists(mark) && child.isAlive())
                Thread.sleep(10);
            assertTrue(Files.exists(mark), "wixl started");
            new ProcessBuilder("kill", "-" + signal, String.valueOf(child.pid())).start().waitFor();
            assertEquals(128 + (signal.equals("TERM") ? 15 : 2), child.waitFor(), signal);
            assertEquals(List.of(), List.copyOf(contents(dir.resolve("out")).keySet()), signal);
        }
    }
}
