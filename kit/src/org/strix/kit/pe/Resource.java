package org.strix.kit.pe;

import org.strix.kit.io.Utf;













/** One resource: type, name, language, code page and data. A name is a number or, when text is set, a text. */
public final class Resource {
    public static final int RT_BITMAP = 2, RT_ICON = 3, RT_DIALOG = 5, RT_STRING = 6, RT_GROUP_ICON = 14,
            RT_VERSION = 16, RT_MANIFEST = 24;

    public static final class Name {
        public final int id;
        final String text; // empty for a number

        Name(int id, String text) {
            this.id = id;
            this.text = text;
        }

        public static Name of(int id) {
            return new Name(id, "");
        }

        public static Name of(String text) {
            return new Name(0, text);
        }

        public boolean same(Name o) {
            return text.equals(o.text) && (!text.isEmpty() || id == o.id);
        }

        public boolean isText() {
            return !text.isEmpty();
        }

        /** Named entries first, in the order of their UTF-16 units, then numbers. */
        int compareTo(Name b) {
            if (isText() != b.isText())
                return isText() ? -1 : 1;
            if (!isText())
                return Integer.compare(id, b.id);
            return text.compareTo(b.text);
        }

        @Override
        public String toString() {
            return isText() ? new String(Utf.encode(text), java.nio.charset.StandardCharsets.UTF_8)
                    : Integer.toString(id);
        }
    }

    public Name type;
    public Name name;
    int language;
    long codePage;
    public byte[] data;

    public Resource(Name type, Name name, int language, long codePage, byte[] data) {
        this.type = type;
        this.name = name;
        this.language = language;
        this.codePage = codePage;
        this.data = data;
    }

    Resource copy() {
        return new Resource(type, name, language, codePage, data);
    }
}
