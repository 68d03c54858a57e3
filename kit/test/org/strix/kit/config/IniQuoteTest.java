package org.strix.kit.config;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

/** What the kit writes as a value is what its own reader reads back, as a line of a whole INI. */
class IniQuoteTest {
    @Test
    void aQuotedValueReadsBackWithItsBlanksAndEscapes() {
        String[] values = {"plain", "a ", " a", "\ta", "a\t", " ", "  both  ",
            "\"\"", "say \"hi\"", "C:\\Harbor Data\\", "tab\tinside", ""};
        for (boolean escapes : new boolean[] {false, true}) {
            List<String> texts = new ArrayList<>(List.of(values));
            if (escapes)
                texts.addAll(List.of("two\nlines ", " \\n is not a line break", "ends in \\"));
            for (String value : texts) {
                String written = Ini.quote(value, escapes, new String[1]);
                assertNotNull(written, value);
                List<Problem> problems = new ArrayList<>();
                List<Ini.Section> doc = Ini.parse("[messages]\nkey = " + written + "\n", problems);
                assertEquals(List.of(), problems, written);
                String read = doc.get(0).entries.get(0).value;
                assertEquals(value, escapes ? Ini.unescape(read, new String[1]) : read,
                        "'" + value + "' written as '" + written + "'");
            }
        }
    }
}
