package org.strix.kit;

import org.strix.kit.io.Blob;
import org.strix.kit.io.FileIo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Leftovers;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Base;
import org.strix.kit.pe.OutputFile;
import org.strix.kit.pe.Overlay;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Zip;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

/**
 * Signing a launcher that holds a jar. A signature is appended behind the jar, where a zip
 * reader no longer finds the archive's end record as the end of the file; the jar's comment is
 * therefore stretched over the signature: sign once, measure what the tool appended, stretch
 * the comment by that, and sign the stretched file again. The files handed to the tool have
 * names of their own for this run, removed at the end and when the kit is interrupted.
 */
public final class Signer {
    /** A timestamp or a second certificate may change the signature's size from one run to the next. */
    private static final int MAX_SIGNING_ROUNDS = 4;

    private Signer() {
    }

    private static final String IN = "{in}", OUT = "{out}";

    /**
     * The argument with {in} and {out} filled in at once, so that a path put in is not searched
     * again: a folder named "{out}" stays as it is.
     */
    private static String substituted(String argument, String in, String out) {
        StringBuilder filled = new StringBuilder(argument.length());
        int at = 0;
        while (at < argument.length()) {
            if (argument.startsWith(IN, at)) {
                filled.append(in);
                at += IN.length();
            } else if (argument.startsWith(OUT, at)) {
                filled.append(out);
                at += OUT.length();
            } else {
                filled.append(argument.charAt(at++));
            }
        }
        return filled.toString();
    }

    /** What the tool wrote is no launcher: named for the tool's output, not for the launcher. */
    private static final class ToolOutput extends Exception {
        private static final long serialVersionUID = 1L;

        ToolOutput(Path output, Refusal why) {
            super(output + ": written by the signing command: " + why.why(), null, false, false);
        }
    }

    /** The file as a Blob with its head, checked as a PE file with what follows its image. */
    private static final class Signed {
        final Base base;
        final Overlay overlay;

        Signed(Base base) throws Refusal {
            this.base = base;
            this.overlay = Overlay.read(base.blob, base.image);
        }

        boolean commentEndsAtFileEnd() {
            return overlay.jarRecord + Zip.END_RECORD_SIZE + Zip.commentLength(base.blob, overlay.jarRecord)
                    == base.blob.size();
        }
    }

    /** Writes exe into path, the jar's comment stretched by extra bytes and the checksum set again. */
    private static void writeStretched(Base exe, Overlay overlay, long extra, Path path) throws Refusal {
        long comment = overlay.dataEnd - overlay.jarRecord - Zip.END_RECORD_SIZE;
        if (comment + extra > Zip.MAX_COMMENT)
            throw new Refusal("the signature (" + extra + " bytes) is longer than a zip comment can cover");
        byte[] length = new byte[2];
        Le.set16(length, 0, comment + extra);
        Blob patched = exe.blob.slice(0, exe.blob.size(), overlay.jarRecord + Zip.COMMENT_LENGTH_OFFSET, length);
        writeFile(path, patched, checksumOffset(exe.image));
    }

    /** The checksum field's offset, or -1 where the headers do not reach it. */
    private static long checksumOffset(byte[] head) {
        if (head.length < 64 || !Pe.startsWithMz(head))
            return -1;
        long pe = Le.get32(head, Pe.DOS_PE_OFFSET);
        long offset = pe + Pe.PE_SIGNATURE_SIZE + Pe.COFF_HEADER_SIZE + Pe.OPT_CHECKSUM;
        return pe + 26 <= head.length && offset + 4 <= head.length ? offset : -1;
    }

    private static void writeFile(Path path, Blob data, long checksumAt) throws Refusal {
        OutputFile.writeNew(path, data, checksumAt);
    }

    /** Runs the command; its exit code, or refused when it could not be started. */
    public static int runProgram(List<String> arguments) throws Refusal {
        ProcessBuilder builder = new ProcessBuilder(arguments).inheritIO();
        Process process;
        try {
            process = builder.start();
        } catch (IOException e) {
            String message = e.getMessage() == null ? "" : e.getMessage();
            int at = message.indexOf(", ");
            String reason = message.contains("error=") && at >= 0 ? message.substring(at + 2) : FileIo.reason(e);
            throw new Refusal("cannot start " + arguments.get(0) + ": " + reason);
        }
        while (true) {
            try {
                return process.waitFor();
            } catch (InterruptedException e) {
                // Waited for to the end: the tool is writing our files.
            }
        }
    }

    /**
     * Signs the launcher at exe (through a link: the file it names) with the command; the exit
     * code (0, 1 when the tool or a file fails, 2 for a wrong command), lines what to print.
     */
    public static int signCommand(Path exe, String exeName, List<String> command, List<String> lines) throws KitFailure {
        boolean namesIn = false, namesOut = false;
        for (String a : command) {
            namesIn = namesIn || a.contains(IN);
            namesOut = namesOut || a.contains(OUT);
        }
        if (command.isEmpty() || !namesIn) {
            lines.add("strix-kit sign: the signing command must name the file to sign as {in}");
            return ExitCode.WRONG;
        }
        Path target = FileIo.outputTarget(exe);
        Base base;
        try {
            if (FileIo.kind(exe) == FileIo.Kind.OTHER)
                throw new Refusal(FileIo.NOT_REGULAR);
            base = Base.open(target);
        } catch (Refusal r) {
            lines.add(exeName + ": cannot read: " + r.why());
            return ExitCode.UNUSABLE;
        }
        try (Base b = base) {
            signTo(b, target, command, namesOut);
            return ExitCode.DONE;
        } catch (Refusal r) {
            lines.add(exeName + ": " + r.why());
            return ExitCode.UNUSABLE;
        } catch (ToolOutput t) {
            lines.add(t.getMessage());
            return ExitCode.UNUSABLE;
        }
    }

    private static Base openOutput(Path result) throws ToolOutput {
        try {
            return Base.open(result);
        } catch (Refusal r) {
            throw new ToolOutput(result, r);
        }
    }

    /** Signs a launcher the kit just wrote; lines gets what to print. */
    static int sign(Path exe, List<String> command, List<String> lines) throws KitFailure {
        return signCommand(exe, exe.toString(), command, lines);
    }

    private static void signTo(Base exe, Path target, List<String> command, boolean namesOut)
            throws Refusal, ToolOutput {
        Overlay overlay = Overlay.read(exe.blob, exe.image);
        if (overlay.isSigned)
            throw new Refusal("is signed already; sign the launcher the kit built");
        // Beside the launcher, so the final rename stays within one file system; the extension
        // keeps tools that look at it content.
        Path folder = target.toAbsolutePath().getParent();
        String stem = Leftovers.uniqueStem();
        Path in = folder.resolve(stem + "-in.exe"), out = folder.resolve(stem + "-out.exe");
        Leftovers.remember(in);
        Leftovers.remember(out);
        try {
            Path result = namesOut ? out : in;
            long extra = -1; // the first round signs the launcher as it is
            for (int round = 0; round < MAX_SIGNING_ROUNDS; round++) {
                FileIo.deleteQuietly(in);
                FileIo.deleteQuietly(out);
                if (extra < 0)
                    writeFile(in, exe.blob, -1);
                else
                    writeStretched(exe, overlay, extra, in);
                List<String> arguments = new ArrayList<>();
                for (String a : command)
                    arguments.add(substituted(a, in.toString(), out.toString()));
                int code = runProgram(arguments);
                if (code != 0)
                    throw new Refusal("the signing command ended with exit code " + code);
                if (!Files.isRegularFile(result))
                    throw new Refusal("the signing command wrote no " + result);
                try (Base signed = openOutput(result)) {
                    Signed s;
                    try {
                        s = new Signed(signed);
                    } catch (Refusal r) {
                        throw new ToolOutput(result, r);
                    }
                    if (!s.overlay.isSigned || s.overlay.dataEnd < exe.blob.size())
                        throw new Refusal("the signing command wrote a file without a signature behind the launcher");
                    if (!overlay.hasJar || (s.overlay.hasJar && s.overlay.jarRecord == overlay.jarRecord
                            && s.commentEndsAtFileEnd())) {
                        replace(target, signed.blob);
                        return;
                    }
                    // What the tool appended behind the data: padding and its table.
                    extra = signed.blob.size() - exe.blob.size();
                }
            }
            throw new Refusal("the signature's size changes from one signing to the next; the jar's comment "
                    + "cannot be made to cover it");
        } finally {
            FileIo.deleteQuietly(in);
            FileIo.deleteQuietly(out);
            Leftovers.forget(in);
            Leftovers.forget(out);
        }
    }

    private static void replace(Path target, Blob signed) throws Refusal {
        try (OutputFile o = OutputFile.create(target)) {
            o.copy(signed);
            o.commit(true);
        }
    }
}
