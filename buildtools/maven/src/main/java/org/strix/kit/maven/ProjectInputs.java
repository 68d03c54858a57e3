package org.strix.kit.maven;

import java.io.File;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import org.apache.maven.artifact.Artifact;
import org.apache.maven.execution.MavenSession;
import org.apache.maven.plugin.MojoFailureException;
import org.apache.maven.plugin.logging.Log;
import org.apache.maven.project.MavenProject;
import org.strix.kit.config.IniFilter;

/** What both goals take from the project: its runtime dependencies, its main artifact and the INI with its properties filled in. */
final class ProjectInputs {
    /** The value of {@code jar} that asks for no default jar at all. */
    static final String NO_JAR = "none";

    private ProjectInputs() {
    }

    /** The files of the compile and runtime dependencies, as Maven resolved them. */
    static List<Path> runtimeDependencies(MavenProject project) {
        List<Path> files = new ArrayList<>();
        for (Artifact artifact : project.getArtifacts()) {
            if (artifact.getArtifactHandler().isAddedToClasspath() && artifact.getFile() != null
                    && (Artifact.SCOPE_COMPILE.equals(artifact.getScope()) || Artifact.SCOPE_RUNTIME.equals(artifact.getScope()))) {
                files.add(artifact.getFile().toPath());
            }
        }
        return files;
    }

    /** The project's main artifact unless {@code jar} names another or {@code none}. */
    static Path defaultJar(MavenProject project, String jar, Log log) {
        if (jar != null && !jar.isBlank()) {
            return NO_JAR.equals(jar.trim()) ? null : project.getBasedir().toPath().resolve(jar.trim());
        }
        File artifact = project.getArtifact() == null ? null : project.getArtifact().getFile();
        if (artifact != null && artifact.isFile()) {
            return artifact.toPath();
        }
        log.info("The project's main artifact is not built (yet): the launcher holds only the INI's jar, if any");
        return null;
    }

    /**
     * The INI with the project's properties filled in, or null when the kit is to read the file
     * itself (see IniFilter.textToFill): it names no property, or the kit refuses it in its own words.
     */
    static String filteredText(MavenProject project, MavenSession session, Path iniPath) throws MojoFailureException {
        String text = IniFilter.textToFill(iniPath);
        if (text == null) {
            return null;
        }
        IniFilter.Outcome outcome = IniFilter.filter(text, new ProjectProperties(project, session)::value);
        if (!outcome.problems().isEmpty()) {
            throw new MojoFailureException("The INI's properties could not be filled in:\n"
                    + String.join("\n", outcome.problemLines(iniPath.toString())));
        }
        return outcome.text();
    }
}
