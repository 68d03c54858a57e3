package org.strix.kit.imports;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.jar.Attributes;
import java.util.jar.JarFile;
import java.util.jar.Manifest;

/** The Main-Class a jar's manifest names, read without unpacking the jar. */
final class JarManifest {
    final String mainClass;
    /** Why there is none: the jar cannot be read, or its manifest names none. */
    final String why;

    private JarManifest(String mainClass, String why) {
        this.mainClass = mainClass;
        this.why = why;
    }

    static JarManifest read(Path jar) {
        if (!Files.isRegularFile(jar))
            return new JarManifest(null, Files.exists(jar) ? "is not a regular file" : "is missing");
        try (JarFile file = new JarFile(jar.toFile(), false)) {
            Manifest manifest = file.getManifest();
            String main = manifest == null ? null
                    : manifest.getMainAttributes().getValue(Attributes.Name.MAIN_CLASS);
            if (main == null || main.isBlank())
                return new JarManifest(null, manifest == null ? "has no manifest"
                        : "has a manifest that names no Main-Class");
            return new JarManifest(main.strip(), null);
        } catch (IOException | SecurityException e) {
            String reason = e.getMessage() == null ? e.getClass().getSimpleName() : e.getMessage();
            return new JarManifest(null, "cannot be read as a jar (" + reason + ")");
        }
    }
}
