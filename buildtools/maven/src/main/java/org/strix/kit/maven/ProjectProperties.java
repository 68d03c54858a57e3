package org.strix.kit.maven;

import java.io.File;

import org.apache.maven.execution.MavenSession;
import org.apache.maven.project.MavenProject;
import org.codehaus.plexus.util.introspection.ReflectionValueExtractor;

/**
 * The values the INI's {@code ${...}} may name: {@code project.*} read from
 * the project's model (project.version, project.name,
 * project.build.finalName and the like), then the user properties
 * ({@code -D}), then the POM's {@code <properties>}.
 */
final class ProjectProperties {
    private static final String PROJECT = "project.";

    private final MavenProject project;
    private final MavenSession session;

    ProjectProperties(MavenProject project, MavenSession session) {
        this.project = project;
        this.session = session;
    }

    /** The property's text, or null when the build gives it no value. */
    String value(String name) {
        if (name.startsWith(PROJECT)) {
            return fromModel(name);
        }
        String value = session.getUserProperties().getProperty(name);
        return value != null ? value : project.getProperties().getProperty(name);
    }

    private String fromModel(String name) {
        Object value;
        try {
            value = ReflectionValueExtractor.evaluate(name, project);
        } catch (Exception e) {
            // Not a path through the model: the same as no value.
            return null;
        }
        if (value instanceof CharSequence || value instanceof Number || value instanceof Boolean) {
            return value.toString();
        }
        if (value instanceof File) {
            return ((File) value).getPath();
        }
        return null;
    }
}
