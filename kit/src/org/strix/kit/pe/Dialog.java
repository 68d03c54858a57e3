package org.strix.kit.pe;

import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import java.util.ArrayList;
import java.util.List;

/** The error dialog's template: its first static control with id -1, read or replaced. */
public final class Dialog {
    private Dialog() {
    }

    private static final class Item {
        int begin, titleBegin, titleEnd, end;
        String title = "";
    }

    private static final class Pieces {
        int headerEnd;
        final List<Item> items = new ArrayList<>();
        int target = -1;
    }

    /** A zero-terminated UTF-16 text at at[0], which moves past it; null when it runs past the end. */
    private static String readUtf16z(byte[] d, int[] at) {
        StringBuilder out = new StringBuilder();
        while (Le.inRange(d.length, at[0], 2)) {
            int c = Le.get16(d, at[0]);
            at[0] += 2;
            if (c == 0)
                return out.toString();
            out.append((char) c);
        }
        return null;
    }

    /** Skips a name-or-number field; false when it runs past the end. ordinal[0], text[0] get what it held. */
    private static boolean skipNameOrOrdinal(byte[] d, int[] at, int[] ordinal, String[] text) {
        if (!Le.inRange(d.length, at[0], 2))
            return false;
        int first = Le.get16(d, at[0]);
        ordinal[0] = 0;
        if (first == 0xFFFF) {
            if (!Le.inRange(d.length, at[0], 4))
                return false;
            ordinal[0] = Le.get16(d, at[0] + 2);
            at[0] += 4;
            return true;
        }
        String s = readUtf16z(d, at);
        if (s == null)
            return false;
        text[0] = s;
        return true;
    }

    private static final String DAMAGED = "the error dialog's template is damaged";

    private static Pieces split(byte[] d) throws Refusal {
        if (d.length < 26 || Le.get16(d, 0) != 1 || Le.get16(d, 2) != 0xFFFF)
            throw new Refusal("the error dialog is not an extended dialog template");
        long style = Le.get32(d, 12);
        int count = Le.get16(d, 16);
        int[] at = {26};
        int[] ordinal = {0};
        String[] text = {""};
        if (!skipNameOrOrdinal(d, at, ordinal, text) || !skipNameOrOrdinal(d, at, ordinal, text))
            throw new Refusal(DAMAGED);
        if (readUtf16z(d, at) == null)
            throw new Refusal(DAMAGED);
        if ((style & 0x40) != 0) { // DS_SETFONT: size, weight, italic, charset, face
            if (!Le.inRange(d.length, at[0], 6))
                throw new Refusal(DAMAGED);
            at[0] += 6;
            if (readUtf16z(d, at) == null)
                throw new Refusal(DAMAGED);
        }
        Pieces pieces = new Pieces();
        pieces.headerEnd = at[0];
        for (int i = 0; i < count; i++) {
            if (readItem(d, at, pieces) && pieces.target < 0)
                pieces.target = i;
        }
        if (pieces.target < 0)
            throw new Refusal("the error dialog has no static text with id -1");
        return pieces;
    }

    /** The item at at[0] (aligned first) added to pieces; whether it is a static text with id -1 and a text title. */
    private static boolean readItem(byte[] d, int[] at, Pieces pieces) throws Refusal {
        at[0] = (at[0] + 3) & ~3;
        Item item = new Item();
        item.begin = at[0];
        if (!Le.inRange(d.length, at[0], 24))
            throw new Refusal(DAMAGED);
        long id = Le.get32(d, at[0] + 20);
        at[0] += 24;
        int[] classOrdinal = {0};
        String[] className = {""};
        if (!skipNameOrOrdinal(d, at, classOrdinal, className))
            throw new Refusal(DAMAGED);
        item.titleBegin = at[0];
        int[] titleOrdinal = {0};
        String[] title = {""};
        if (!skipNameOrOrdinal(d, at, titleOrdinal, title))
            throw new Refusal(DAMAGED);
        item.title = title[0];
        item.titleEnd = at[0];
        if (!Le.inRange(d.length, at[0], 2))
            throw new Refusal(DAMAGED);
        int extra = Le.get16(d, at[0]);
        at[0] += 2;
        if (!Le.inRange(d.length, at[0], extra))
            throw new Refusal(DAMAGED);
        at[0] += extra;
        item.end = at[0];
        pieces.items.add(item);
        boolean isStatic = classOrdinal[0] == 0x0082;
        if (!className[0].isEmpty()) {
            StringBuilder lower = new StringBuilder();
            for (char c : className[0].toCharArray())
                lower.append((char) (c < 128 ? (c | 0x20) : 0));
            isStatic = lower.toString().equals("static");
        }
        return isStatic && (id & 0xFFFF) == 0xFFFF && titleOrdinal[0] == 0;
    }

    public static String staticText(byte[] dialog) throws Refusal {
        Pieces pieces = split(dialog);
        return pieces.items.get(pieces.target).title;
    }

    /** The template with the static's text replaced; everything else stays byte for byte. */
    public static byte[] withStaticText(byte[] d, String text) throws Refusal {
        Pieces pieces = split(d);
        ByteBuf out = new ByteBuf(d.length + text.length() * 2);
        out.add(d, 0, pieces.headerEnd);
        for (int i = 0; i < pieces.items.size(); i++) {
            Item item = pieces.items.get(i);
            out.padTo(4);
            if (i != pieces.target) {
                out.add(d, item.begin, item.end - item.begin);
                continue;
            }
            out.add(d, item.begin, item.titleBegin - item.begin);
            out.putUtf16z(text);
            out.add(d, item.titleEnd, item.end - item.titleEnd);
        }
        int last = pieces.items.isEmpty() ? pieces.headerEnd : pieces.items.get(pieces.items.size() - 1).end;
        out.add(d, last, d.length - last);
        return out.toArray();
    }
}
