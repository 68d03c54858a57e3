package org.strix.kit.ship;

import org.strix.kit.ExitCode;
import org.strix.kit.KitFailure;
import org.strix.kit.Signer;
import org.strix.kit.io.Leftovers;
import org.strix.kit.io.Refusal;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;

/**
 * Signing the MSI with the command that signed the launcher. An MSI keeps its signature in a
 * stream of its own, so the check is its own too: the signed file is a compound file that holds
 * every stream of the unsigned one and the signature's.
 */
final class MsiSigner {
    private MsiSigner() {
    }

    /** Signs msi, whose stream names (read when it was checked) are before. */
    static void sign(Path msi, Set<String> before, String shown, List<String> command) throws KitFailure, IOException {
        if (before.contains(Msi.SIGNATURE_STREAM))
            throw new KitFailure(shown + ": signed already before signing", ExitCode.UNUSABLE);
        boolean namesOut = false;
        for (String a : command)
            namesOut = namesOut || a.contains("{out}");
        Path out = msi.resolveSibling(Leftovers.uniqueStem() + "-signed.msi");
        List<String> arguments = new ArrayList<>();
        for (String a : command)
            arguments.add(a.replace("{in}", msi.toString()).replace("{out}", out.toString()));
        int code;
        try {
            code = Signer.runProgram(arguments);
        } catch (Refusal r) {
            throw new KitFailure(shown + ": " + r.why(), ExitCode.UNUSABLE);
        }
        if (code != 0)
            throw new KitFailure(shown + ": the signing command ended with exit code " + code, ExitCode.UNUSABLE);
        Path result = namesOut ? out : msi;
        if (!Files.isRegularFile(result))
            throw new KitFailure(shown + ": the signing command wrote no " + result, ExitCode.UNUSABLE);
        Set<String> after;
        try {
            after = Msi.names(result);
        } catch (Msi.Unreadable u) {
            throw new KitFailure(shown + ": the signing command wrote a file that is no installer: " + u.getMessage(),
                    ExitCode.UNUSABLE);
        }
        if (!after.contains(Msi.SIGNATURE_STREAM))
            throw new KitFailure(shown + ": the signing command wrote an installer without a signature",
                    ExitCode.UNUSABLE);
        if (!after.containsAll(before))
            throw new KitFailure(shown + ": the signing command wrote an installer that lacks some of the MSI's "
                    + "streams", ExitCode.UNUSABLE);
        if (namesOut)
            Files.move(out, msi, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
    }
}
