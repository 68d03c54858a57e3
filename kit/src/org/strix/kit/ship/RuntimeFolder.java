package org.strix.kit.ship;

import org.strix.kit.config.Problem;
import org.strix.kit.io.FileIo;
import org.strix.kit.pe.PeMachine;
import java.io.IOException;
import java.io.InputStream;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * [package] runtime: a Windows Java runtime folder, copied as it is into jre\. It must hold the
 * two programs the launcher starts, built for the machine javaArchitecture asks for, and
 * nothing that leads outside it.
 */
final class RuntimeFolder {
    static final String[] PROGRAMS = {"bin/javaw.exe", "bin/java.exe"};
    private static final String HINT = "runtime names a Windows Java runtime: a jlink image made with a Windows JDK's "
            + "jmods, or an unpacked Windows JRE";

    private RuntimeFolder() {
    }

    /** A file or folder of the runtime, by its path with '/' below the runtime's folder. */
    static final class Item {
        final String path;
        final Path source;
        final boolean folder;

        Item(String path, Path source, boolean folder) {
            this.path = path;
            this.source = source;
            this.folder = folder;
        }
    }

    /** What a check found: the items in a walk's order, or null when it was refused. */
    static List<Item> check(String value, Path folder, String architecture, int line, List<Problem> problems) {
        if (FileIo.kind(folder) != FileIo.Kind.DIRECTORY) {
            problems.add(new Problem(line, "runtime = " + value + ": "
                    + (FileIo.kind(folder) == FileIo.Kind.MISSING ? "no such folder" : "not a folder"),
                    "paths are relative to the INI's folder; " + HINT));
            return null;
        }
        int before = problems.size();
        for (String program : PROGRAMS)
            checkProgram(value, folder, program, architecture, line, problems);
        if (problems.size() > before)
            return null;
        Path root;
        try {
            root = folder.toRealPath();
        } catch (IOException e) {
            problems.add(new Problem(line, "runtime = " + value + ": cannot read: " + FileIo.reason(e)));
            return null;
        }
        List<Item> items = new ArrayList<>();
        try {
            walk(value, root, root, "", items, line, problems);
        } catch (IOException e) {
            problems.add(new Problem(line, "runtime = " + value + ": cannot read: " + FileIo.reason(e)));
        }
        return problems.size() > before ? null : items;
    }

    private static void checkProgram(String value, Path folder, String program, String architecture, int line,
            List<Problem> problems) {
        Path file = folder.resolve(program);
        byte[] head = new byte[PeMachine.HEAD_READ];
        int n = 0;
        if (FileIo.kind(file) != FileIo.Kind.FILE) {
            problems.add(new Problem(line, "runtime = " + value + " holds no " + program, HINT));
            return;
        }
        try (InputStream in = Files.newInputStream(file)) {
            for (int got; n < head.length && (got = in.read(head, n, head.length - n)) > 0;)
                n += got;
        } catch (IOException e) {
            problems.add(new Problem(line, "runtime = " + value + ": cannot read " + program + ": " + FileIo.reason(e)));
            return;
        }
        int machine = PeMachine.of(head, n);
        if (machine == PeMachine.UNREADABLE) {
            problems.add(new Problem(line, "runtime = " + value + ": " + program + " is not a Windows program (no PE header)",
                    HINT));
            return;
        }
        int wanted = wantedMachine(architecture);
        if (program.endsWith("java.exe") && wanted != PeMachine.UNREADABLE && machine != wanted)
            problems.add(new Problem(line, "runtime = " + value + ": " + program + " is built for " + machineName(machine)
                    + ", but javaArchitecture = " + architecture + " asks for " + machineName(wanted)
                    + ": the launcher would pass the bundled runtime over",
                    "bundle a runtime for " + machineName(wanted) + ", or change javaArchitecture"));
    }

    /** The machine javaArchitecture asks for, or UNREADABLE for any. */
    static int wantedMachine(String architecture) {
        switch (architecture) {
            case "32":
            case "x86":
                return PeMachine.X86;
            case "64":
            case "x64":
                return PeMachine.X64;
            case "arm64":
                return PeMachine.ARM64;
            default:
                return PeMachine.UNREADABLE;
        }
    }

    static String machineName(int machine) {
        switch (machine) {
            case PeMachine.X86:
                return "x86";
            case PeMachine.X64:
                return "x64";
            case PeMachine.ARM64:
                return "arm64";
            default:
                return "machine 0x" + Integer.toHexString(machine);
        }
    }

    private static void walk(String value, Path root, Path folder, String prefix, List<Item> items, int line,
            List<Problem> problems) throws IOException {
        List<Path> children = new ArrayList<>();
        try (DirectoryStream<Path> list = Files.newDirectoryStream(folder)) {
            for (Path child : list)
                children.add(child);
        }
        children.sort(null);
        Map<String, String> seen = new HashMap<>();
        for (Path child : children) {
            String name = child.getFileName().toString();
            String path = prefix + name;
            String other = seen.put(WindowsNames.folded(name), name);
            if (other != null)
                problems.add(new Problem(line, "runtime = " + value + ": " + prefix + other + " and " + path
                        + " differ only in case, and Windows holds one of them"));
            String fault = WindowsNames.fault(name);
            if (fault != null)
                problems.add(new Problem(line, "runtime = " + value + ": " + path + ": " + fault));
            if (!WindowsNames.in1252(name))
                problems.add(new Problem(line, "runtime = " + value + ": " + path + ": '" + WindowsNames.firstOutside1252(name)
                        + "' is not in Windows-1252, which the installer's tables are in", "rename the file"));
            if (Files.isSymbolicLink(child)) {
                link(value, root, child, path, items, line, problems);
            } else if (Files.isDirectory(child, LinkOption.NOFOLLOW_LINKS)) {
                items.add(new Item(path, child, true));
                walk(value, root, child, path + "/", items, line, problems);
            } else if (Files.isRegularFile(child, LinkOption.NOFOLLOW_LINKS)) {
                items.add(new Item(path, child, false));
            } else {
                problems.add(new Problem(line, "runtime = " + value + ": " + path + ": " + FileIo.NOT_REGULAR));
            }
        }
    }

    /** A link inside the runtime: copied as the file it names inside the runtime, refused otherwise. */
    private static void link(String value, Path root, Path link, String path, List<Item> items, int line,
            List<Problem> problems) {
        Path target;
        try {
            target = link.toRealPath();
        } catch (IOException e) {
            problems.add(new Problem(line, "runtime = " + value + ": " + path + " is a link that leads nowhere",
                    "remove it, or copy the runtime without links"));
            return;
        }
        if (!target.startsWith(root)) {
            problems.add(new Problem(line, "runtime = " + value + ": " + path + " is a link to " + target
                    + ", outside the runtime", "copy the runtime with the links resolved (cp -rL), so that it holds what it needs"));
            return;
        }
        if (Files.isDirectory(target)) {
            problems.add(new Problem(line, "runtime = " + value + ": " + path + " is a link to a folder; an installer "
                    + "holds files and folders only", "put the folder itself in the link's place"));
            return;
        }
        items.add(new Item(path, target, false));
    }
}
