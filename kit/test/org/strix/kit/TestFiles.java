package org.strix.kit;

import java.nio.file.Path;
import java.nio.file.Paths;

/** Where the tests find the tree (STRIX_ROOT, set by kit/build.sh) and the launchers built from it. */
public final class TestFiles {
    private TestFiles() {
    }

    public static Path root() {
        String root = System.getenv("STRIX_ROOT");
        return Paths.get(root == null ? "." : root).toAbsolutePath().normalize();
    }

    public static Path baseLauncher() {
        return root().resolve("dist/launcher.exe");
    }

    public static Path consoleLauncher() {
        return root().resolve("dist/launcher-console.exe");
    }
}
