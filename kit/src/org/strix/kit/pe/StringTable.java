package org.strix.kit.pe;

import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/** The string table: blocks of sixteen counted UTF-16 texts, numbered by id / 16 + 1. */
public final class StringTable {
    private StringTable() {
    }

    /** Replaces the whole string table (language 0) with texts; empty texts are absent. */
    public static void put(List<Resource> resources, Map<Integer, String> texts) {
        Pe.removeType(resources, Resource.RT_STRING);
        TreeMap<Integer, byte[]> blocks = new TreeMap<>();
        for (Map.Entry<Integer, String> entry : texts.entrySet()) {
            if (entry.getValue().isEmpty())
                continue;
            int block = (entry.getKey() >> 4) + 1;
            if (blocks.containsKey(block))
                continue;
            ByteBuf data = new ByteBuf();
            for (int i = 0; i < 16; i++) {
                String s = texts.getOrDefault(((block - 1) << 4) + i, "");
                data.put16(s.length());
                for (int k = 0; k < s.length(); k++)
                    data.put16(s.charAt(k));
            }
            blocks.put(block, data.toArray());
        }
        for (Map.Entry<Integer, byte[]> b : blocks.entrySet())
            resources.add(new Resource(Resource.Name.of(Resource.RT_STRING), Resource.Name.of(b.getKey()), 0, 0,
                    b.getValue()));
    }

    /** Every non-empty string of every string table block of language 0. */
    public static TreeMap<Integer, String> read(List<Resource> resources) throws Refusal {
        TreeMap<Integer, String> texts = new TreeMap<>();
        for (Resource r : resources) {
            if (r.type.isText() || r.type.id != Resource.RT_STRING || r.language != 0)
                continue;
            if (r.name.isText() || r.name.id == 0)
                throw new Refusal("a string table block has a bad name");
            int at = 0;
            for (int i = 0; i < 16; i++) {
                if (!Le.inRange(r.data.length, at, 2))
                    throw new Refusal("string table block " + r.name.id + " is cut short");
                int length = Le.get16(r.data, at);
                at += 2;
                if (!Le.inRange(r.data.length, at, (long) length * 2))
                    throw new Refusal("string table block " + r.name.id + " is cut short");
                StringBuilder s = new StringBuilder();
                for (int k = 0; k < length; k++)
                    s.append((char) Le.get16(r.data, at + 2 * k));
                at += 2 * length;
                // Some compilers store the terminator too.
                while (s.length() > 0 && s.charAt(s.length() - 1) == 0)
                    s.setLength(s.length() - 1);
                if (s.length() > 0)
                    texts.put(((r.name.id - 1) << 4) + i, s.toString());
            }
        }
        return texts;
    }
}
