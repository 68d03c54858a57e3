package org.strix.kit.imports;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** One element of a configuration file: its name, trimmed text, line and children. */
final class XmlElement {
    private final String name;
    private final int line;
    private final XmlElement parent;
    private final List<XmlElement> children = new ArrayList<>();
    private String text = "";
    private boolean used;

    XmlElement(String name, int line, XmlElement parent) {
        this.name = name;
        this.line = line;
        this.parent = parent;
    }

    String name() {
        return name;
    }

    int line() {
        return line;
    }

    String text() {
        return text;
    }

    void setText(String text) {
        this.text = text;
    }

    List<XmlElement> children() {
        return Collections.unmodifiableList(children);
    }

    void add(XmlElement child) {
        children.add(child);
    }

    void remove(XmlElement child) {
        children.remove(child);
    }

    /** The first child of that name, or null. */
    XmlElement child(String childName) {
        for (XmlElement c : children)
            if (c.name.equals(childName))
                return c;
        return null;
    }

    List<XmlElement> all(String childName) {
        List<XmlElement> found = new ArrayList<>();
        for (XmlElement c : children)
            if (c.name.equals(childName))
                found.add(c);
        return found;
    }

    /** The text of the first child of that name, or null when there is none. */
    String value(String childName) {
        XmlElement c = child(childName);
        return c == null ? null : c.text;
    }

    boolean isEmpty() {
        return text.isEmpty() && children.isEmpty();
    }

    /** Marks an element as mapped; what stays unmarked gets a warning. */
    void use() {
        used = true;
    }

    boolean used() {
        return used;
    }

    /**
     * The element's path below the configuration's root, as warnings name it:
     * jre/minVersion.
     */
    String path(XmlElement root) {
        if (this == root || parent == null)
            return name;
        if (parent == root)
            return name;
        return parent.path(root) + "/" + name;
    }

    /** A copy without parent, for merging a pom's configurations. */
    XmlElement copy(XmlElement newParent) {
        XmlElement c = new XmlElement(name, line, newParent);
        c.text = text;
        for (XmlElement child : children)
            c.children.add(child.copy(c));
        return c;
    }
}
