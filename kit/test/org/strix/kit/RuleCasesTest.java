package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.Rules;
import org.strix.kit.config.SplashScales;
import org.strix.kit.pe.PeMachine;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;

import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.DynamicTest;
import org.junit.jupiter.api.TestFactory;

/**
 * The rules the kit shares with the launcher, against the file of cases the launcher's own
 * tests read too: a rule changed on one side only fails one of them.
 */
class RuleCasesTest {
    static final Path CASES = TestFiles.root().resolve("tests/rules/cases.tsv");

    /** One row: rule, context, value, verdict, detail. */
    static final class Case {
        final int line;
        final String rule, value, verdict, detail;
        /** The value's bytes, for the rules that read bytes rather than text. */
        final byte[] bytes;
        final List<String> context;

        Case(int line, String[] columns) {
            this.line = line;
            rule = columns[0];
            context = columns[1].equals("-") ? List.of() : Arrays.asList(columns[1].split(","));
            bytes = unescapeBytes(columns[2]);
            value = new String(bytes, StandardCharsets.UTF_8);
            verdict = columns[3];
            detail = columns[4];
        }

        @Override
        public String toString() {
            return "cases.tsv:" + line + ": " + rule + " " + value;
        }
    }

    /** \t, \\, \xNN (a byte of UTF-8), {c*N} and "" for the empty text; any other backslash is itself. */
    static String unescape(String text) {
        return new String(unescapeBytes(text), StandardCharsets.UTF_8);
    }

    /** The same escapes, as the bytes they stand for (a byte of no UTF-8 stays itself). */
    static byte[] unescapeBytes(String text) {
        if (text.equals("\"\""))
            return new byte[0];
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            char next = i + 1 < text.length() ? text.charAt(i + 1) : 0;
            if (c == '\\' && (next == 't' || next == '\\')) {
                bytes.write(next == 't' ? '\t' : '\\');
                i++;
            } else if (c == '\\' && next == 'x' && i + 3 < text.length()) {
                bytes.write(Integer.parseInt(text.substring(i + 2, i + 4), 16));
                i += 3;
            } else if (c == '{' && text.indexOf("*", i) == i + 2 && text.indexOf('}', i) > i) {
                int end = text.indexOf('}', i);
                byte[] one = text.substring(i + 1, i + 2).getBytes(StandardCharsets.UTF_8);
                for (int n = Integer.parseInt(text.substring(i + 3, end)); n > 0; n--)
                    bytes.write(one, 0, one.length);
                i = end;
            } else {
                byte[] one = String.valueOf(c).getBytes(StandardCharsets.UTF_8);
                if (Character.isHighSurrogate(c) && i + 1 < text.length())
                    one = text.substring(i, ++i + 1).getBytes(StandardCharsets.UTF_8);
                bytes.write(one, 0, one.length);
            }
        }
        return bytes.toByteArray();
    }

    static List<Case> readCases() throws IOException {
        List<Case> cases = new ArrayList<>();
        List<String> lines = Files.readAllLines(CASES, StandardCharsets.UTF_8);
        for (int i = 0; i < lines.size(); i++) {
            String line = lines.get(i);
            if (line.isEmpty() || line.startsWith("#"))
                continue;
            String[] columns = line.trim().split("[ \t]+");
            if (columns.length != 5)
                throw new AssertionError("cases.tsv:" + (i + 1) + ": 5 columns expected, " + columns.length
                        + " found");
            cases.add(new Case(i + 1, columns));
        }
        return cases;
    }

    /** What the kit makes of a case: the verdict and the detail, as the file writes them. */
    static String[] outcome(Case c) {
        boolean modern = c.context.contains("modernJava=1");
        switch (c.rule) {
        case "search":
            for (String entry : Rules.listEntries(c.value))
                if (!Rules.knownSearchEntry(entry))
                    return new String[] {"refused", "unknown-entry"};
            return new String[] {"ok", "-"};
        case "classpath":
            for (String entry : Rules.listEntries(c.value)) {
                String fault = Rules.classpathEntryFault(entry);
                if (fault != null)
                    return new String[] {"refused", fault};
            }
            return new String[] {"ok", "-"};
        case "bounds": {
            int bar = c.value.indexOf('|');
            String min = c.value.substring(0, bar), max = c.value.substring(bar + 1);
            for (String bound : new String[] {min, max})
                if (!bound.isEmpty() && !Rules.validJavaVersion(bound))
                    return new String[] {"refused", "bad-version"};
            for (String bound : new String[] {min, max})
                if (!modern && Rules.needsModernComparison(bound))
                    return new String[] {"refused", "needs-modern"};
            if (Rules.boundsCross(min, max, modern))
                return new String[] {"refused", "min-above-max"};
            return new String[] {"ok", "-"};
        }
        case "list": {
            List<String> entries = Rules.listEntries(c.value);
            return new String[] {"ok", entries.isEmpty() ? "\"\"" : String.join("|", entries)};
        }
        case "flag":
            if (!Rules.validFlag(c.value))
                return new String[] {"refused", "not-a-number"};
            return new String[] {Rules.parseInteger(c.value, Integer.MIN_VALUE, Integer.MAX_VALUE) != 0 ? "on"
                    : "off", "-"};
        case "number":
            if (!Rules.validNumber(c.value))
                return new String[] {"refused", "not-a-number"};
            return new String[] {"ok",
                    String.valueOf(Rules.parseInteger(c.value, Integer.MIN_VALUE, Integer.MAX_VALUE))};
        case "flag148":
            return new String[] {Rules.modernJavaOn(c.value) ? "on" : "off", "-"};
        case "bytes":
            return Rules.launcherBytes(c.value, c.context.contains("utf8=1")) > Config.MAX_TEXT_UNITS
                    ? new String[] {"refused", "too-long"} : new String[] {"ok", "-"};
        case "scale": {
            int percent = 0;
            for (String setting : c.context)
                if (setting.startsWith("percent="))
                    percent = Integer.parseInt(setting.substring("percent=".length()));
            return new String[] {"ok", Integer.toString(SplashScales.scaled(Integer.parseInt(c.value), percent))};
        }
        case "machine": {
            int machine = PeMachine.of(c.bytes, c.bytes.length);
            return new String[] {"ok", machine == PeMachine.UNREADABLE ? "unreadable" : Integer.toHexString(machine)};
        }
        default:
            throw new AssertionError(c + ": no rule " + c.rule);
        }
    }

    @TestFactory
    Stream<DynamicTest> everyCaseHasTheLaunchersVerdict() throws IOException {
        List<Case> cases = readCases();
        assertFalse(cases.isEmpty(), CASES + " holds no case");
        return cases.stream().map(c -> DynamicTest.dynamicTest(c.toString(), () -> {
            String[] got = outcome(c);
            assertEquals(c.verdict + " " + c.detail, got[0] + " " + got[1], c.toString());
        }));
    }
}
