package org.strix.kit.imports;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;

/** The comments of the INI an import writes: wrapped near 80 columns, every word kept whole. */
class IniDraftTest {
    private static final int WIDTH = 78;
    private static final String DEEP = "/home/dana/projects/harbor-ledger/release-builds/2027"
            + "/windows-installer/staging/ledger.ini";

    @Test
    void wrapsEveryCommentAndKeepsEachWordWhole() {
        String[] texts = {
            // The build command after outfile, indented, whose paths are longer than a line.
            "    strix-kit build " + DEEP + " -o " + DEEP.replace(".ini", ".exe"),
            "    " + DEEP + DEEP,
            "  a " + DEEP + DEEP + " b",
            DEEP + DEEP + " and then some words that wrap after the long one at the start",
            "a short comment",
            "the first words of a comment that is longer than one line, so that it wraps at"
                    + " a blank near the eightieth column and goes on",
        };
        for (String text : texts) {
            IniDraft draft = new IniDraft();
            draft.header(text);
            List<String> lines = Arrays.asList(draft.render().split("\n"));
            List<String> words = new ArrayList<>();
            for (String line : lines) {
                assertTrue(line.startsWith("; "), line);
                String[] pieces = line.substring(2).strip().split(" +");
                assertTrue(line.length() <= WIDTH || pieces.length == 1, line);
                words.addAll(Arrays.asList(pieces));
            }
            assertEquals(Arrays.asList(text.strip().split(" +")), words, text);
        }
    }
}
