package org.strix.kit.ship;

import java.io.IOException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** A folder as the installer and the zip see it: its files and folders by name, sorted so the outputs are stable. */
final class Tree {
    final String name;
    final List<String> files = new ArrayList<>();
    final List<Tree> folders = new ArrayList<>();

    Tree(String name) {
        this.name = name;
    }

    /** The folder on disk, links not followed (the app folder the kit made holds none). */
    static Tree read(Path folder, String name) throws IOException {
        Tree tree = new Tree(name);
        List<Path> children = new ArrayList<>();
        try (DirectoryStream<Path> list = Files.newDirectoryStream(folder)) {
            for (Path child : list)
                children.add(child);
        }
        Collections.sort(children, (a, b) -> a.getFileName().toString().compareTo(b.getFileName().toString()));
        for (Path child : children) {
            String childName = child.getFileName().toString();
            if (Files.isDirectory(child, LinkOption.NOFOLLOW_LINKS))
                tree.folders.add(read(child, childName));
            else
                tree.files.add(childName);
        }
        return tree;
    }

    boolean isEmpty() {
        return files.isEmpty() && folders.isEmpty();
    }

    /** Every file's path below this folder, with '/', in the tree's order. */
    List<String> allFiles() {
        List<String> all = new ArrayList<>();
        collect("", all, false);
        return all;
    }

    /** Every folder's path below this folder (not this one), with '/'. */
    List<String> allFolders() {
        List<String> all = new ArrayList<>();
        collect("", all, true);
        return all;
    }

    private void collect(String prefix, List<String> out, boolean wantFolders) {
        if (!wantFolders)
            for (String f : files)
                out.add(prefix + f);
        for (Tree t : folders) {
            if (wantFolders)
                out.add(prefix + t.name);
            t.collect(prefix + t.name + "/", out, wantFolders);
        }
    }
}
