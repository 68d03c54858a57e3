package org.strix.kit.config;

import org.strix.kit.io.ByteBuf;
import org.strix.kit.io.Le;
import java.util.Map;
import java.util.TreeMap;

/** The version information Explorer shows in a file's properties. */
public final class VersionInfo {
    private static final int UNICODE_CODE_PAGE = 1200;
    private static final long FIXED_SIGNATURE = 0xFEEF04BDL;

    final int[] parts = new int[4];
    /** The strings' language (a Windows language id; 0 neutral). */
    int language;
    /** Key (CompanyName, ...) to value, in the order of their UTF-16 units. */
    public final Map<String, String> strings = new TreeMap<>();

    private static int languageOfTable(String name) {
        int language = 0;
        for (int i = 0; i < 4 && i < name.length(); i++) {
            int digit = Le.hexDigit(name.charAt(i));
            if (digit < 0 || name.length() != 8)
                return 0;
            language = language * 16 + digit;
        }
        return language;
    }

    private static int beginNode(ByteBuf out, int valueLength, int type, String key) {
        out.padTo(4);
        int start = out.size();
        out.put16(0).put16(valueLength).put16(type).putUtf16z(key);
        out.padTo(4);
        return start;
    }

    private static void endNode(ByteBuf out, int start) {
        out.set16(start, out.size() - start);
    }

    public byte[] build() {
        ByteBuf out = new ByteBuf();
        int root = beginNode(out, 52, 0, "VS_VERSION_INFO");
        long ms = ((long) parts[0] << 16) | parts[1];
        long ls = ((long) parts[2] << 16) | parts[3];
        long[] fixed = {FIXED_SIGNATURE, 0x00010000, ms, ls, ms, ls, 0x3F, 0,
            0x00040004 /* NT, 32-bit Windows */, 1 /* application */, 0, 0, 0};
        for (long v : fixed)
            out.put32(v);
        int fileInfo = beginNode(out, 0, 1, "StringFileInfo");
        int table = beginNode(out, 0, 1, String.format("%04x04b0", language));
        for (Map.Entry<String, String> entry : strings.entrySet()) {
            out.padTo(4);
            int node = out.size();
            out.put16(0).put16(entry.getValue().length() + 1).put16(1).putUtf16z(entry.getKey());
            out.padTo(4);
            out.putUtf16z(entry.getValue());
            endNode(out, node);
        }
        endNode(out, table);
        endNode(out, fileInfo);
        int varFile = beginNode(out, 0, 1, "VarFileInfo");
        int var = beginNode(out, 4, 0, "Translation");
        out.put32(((long) UNICODE_CODE_PAGE << 16) | language);
        endNode(out, var);
        endNode(out, varFile);
        endNode(out, root);
        return out.toArray();
    }

    private static final class Node {
        String key;
        int valueBegin, valueEnd, childrenBegin, end;
    }

    private static int align4(int v) {
        return (v + 3) & ~3;
    }

    private static Node readNode(byte[] d, int at, int limit) {
        if (!Le.inRange(limit, at, 6))
            return null;
        int length = Le.get16(d, at);
        if (length < 6 || !Le.inRange(limit, at, length))
            return null;
        Node node = new Node();
        node.end = at + length;
        int valueLength = Le.get16(d, at + 2);
        int type = Le.get16(d, at + 4);
        int p = at + 6;
        StringBuilder key = new StringBuilder();
        boolean ended = false;
        while (Le.inRange(node.end, p, 2)) {
            int c = Le.get16(d, p);
            p += 2;
            if (c == 0) {
                ended = true;
                break;
            }
            key.append((char) c);
        }
        if (!ended)
            return null;
        node.key = key.toString();
        p = align4(p);
        node.valueBegin = Math.min(p, node.end);
        long valueBytes = type == 1 ? (long) valueLength * 2 : valueLength;
        node.valueEnd = Le.inRange(node.end, node.valueBegin, valueBytes)
                ? (int) (node.valueBegin + valueBytes) : node.end;
        node.childrenBegin = Math.min(align4(node.valueEnd), node.end);
        return node;
    }

    /** Null, with why[0], when the data is damaged. */
    public static VersionInfo read(byte[] d, String[] why) {
        why[0] = "the version information is damaged";
        VersionInfo info = new VersionInfo();
        Node root = readNode(d, 0, d.length);
        if (root == null || !root.key.equals("VS_VERSION_INFO"))
            return null;
        if (root.valueEnd - root.valueBegin >= 52 && Le.get32(d, root.valueBegin) == FIXED_SIGNATURE) {
            long ms = Le.get32(d, root.valueBegin + 16), ls = Le.get32(d, root.valueBegin + 20);
            info.parts[0] = (int) (ms >>> 16);
            info.parts[1] = (int) (ms & 0xFFFF);
            info.parts[2] = (int) (ls >>> 16);
            info.parts[3] = (int) (ls & 0xFFFF);
        }
        for (int at = root.childrenBegin; at < root.end;) {
            Node child = readNode(d, at, root.end);
            if (child == null)
                return null;
            if (child.key.equals("StringFileInfo")) {
                for (int t = child.childrenBegin; t < child.end;) {
                    Node table = readNode(d, t, child.end);
                    if (table == null)
                        return null;
                    info.language = languageOfTable(table.key);
                    for (int s = table.childrenBegin; s < table.end;) {
                        Node str = readNode(d, s, table.end);
                        if (str == null)
                            return null;
                        StringBuilder value = new StringBuilder();
                        for (int k = str.valueBegin; k + 1 < str.valueEnd; k += 2) {
                            int c = Le.get16(d, k);
                            if (c == 0)
                                break;
                            value.append((char) c);
                        }
                        info.strings.put(str.key, value.toString());
                        s = align4(str.end);
                    }
                    t = align4(table.end);
                }
            }
            at = align4(child.end);
        }
        return info;
    }
}
