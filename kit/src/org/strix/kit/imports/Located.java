package org.strix.kit.imports;

/** The configuration element found in a file, and what kind of file it was. */
final class Located {
    final XmlElement config;
    final String description;
    final boolean maven;

    Located(XmlElement config, String description, boolean maven) {
        this.config = config;
        this.description = description;
        this.maven = maven;
    }
}
