package org.strix.kit.config;

import java.nio.charset.StandardCharsets;

/** The application manifest a launcher may carry: what it declares, written and read. */
public final class Manifest {
    static final String[] DPI_WORDS = {"none", "system", "permonitorv2"};
    static final String[] LEVEL_WORDS = {"none", "asInvoker", "highestAvailable", "requireAdministrator"};
    static final int DPI_NONE = 0, DPI_SYSTEM = 1, DPI_PER_MONITOR_V2 = 2;
    static final int LEVEL_NONE = 0;

    /** The systems a manifest may name; Windows 10 and 11 share one identifier. */
    static final String[] SYSTEM_WORDS = {"win7", "win8", "win81", "win10"};
    static final String[] SYSTEM_GUIDS = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};

    boolean utf8;
    int dpi = DPI_NONE;
    int level = LEVEL_NONE;
    int systems; // one bit per SYSTEM_WORDS entry

    public boolean asksForSomething() {
        return utf8 || dpi != DPI_NONE || level != LEVEL_NONE || systems != 0;
    }

    String xml() {
        StringBuilder x = new StringBuilder(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                        + "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\r\n");
        if (level != LEVEL_NONE)
            x.append("  <trustInfo xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
                    + "    <security>\r\n"
                    + "      <requestedPrivileges>\r\n"
                    + "        <requestedExecutionLevel level=\"").append(LEVEL_WORDS[level])
                    .append("\" uiAccess=\"false\"/>\r\n"
                            + "      </requestedPrivileges>\r\n"
                            + "    </security>\r\n"
                            + "  </trustInfo>\r\n");
        if (systems != 0) {
            x.append("  <compatibility xmlns=\"urn:schemas-microsoft-com:compatibility.v1\">\r\n"
                    + "    <application>\r\n");
            for (int i = 0; i < SYSTEM_GUIDS.length; i++)
                if ((systems & (1 << i)) != 0)
                    x.append("      <supportedOS Id=\"").append(SYSTEM_GUIDS[i]).append("\"/>\r\n");
            x.append("    </application>\r\n"
                    + "  </compatibility>\r\n");
        }
        if (utf8 || dpi != DPI_NONE) {
            x.append("  <application xmlns=\"urn:schemas-microsoft-com:asm.v3\">\r\n"
                    + "    <windowsSettings>\r\n");
            if (dpi != DPI_NONE)
                x.append("      <dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">")
                        .append(dpi == DPI_SYSTEM ? "true" : "true/pm").append("</dpiAware>\r\n");
            // Systems that know per-monitor v2 read this one and skip dpiAware.
            if (dpi == DPI_PER_MONITOR_V2)
                x.append("      <dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/"
                        + "WindowsSettings\">PerMonitorV2</dpiAwareness>\r\n");
            if (utf8)
                x.append("      <activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/"
                        + "WindowsSettings\">UTF-8</activeCodePage>\r\n");
            x.append("    </windowsSettings>\r\n"
                    + "  </application>\r\n");
        }
        return x.append("</assembly>\r\n").toString();
    }

    public byte[] bytes() {
        return xml().getBytes(StandardCharsets.UTF_8);
    }

    /** The text of the first element named tag, or null. */
    private static String elementText(String x, String tag) {
        int open = x.indexOf("<" + tag);
        if (open < 0)
            return null;
        int start = x.indexOf('>', open);
        int end = start < 0 ? -1 : x.indexOf("</" + tag, start);
        if (end < 0)
            return null;
        return x.substring(start + 1, end);
    }

    /** The value of attr="..." inside the first element named tag from `from`; next[0] its end. */
    private static String attributeAfter(String x, int from, String tag, String attr, int[] next) {
        int open = x.indexOf("<" + tag, from);
        if (open < 0)
            return null;
        int close = x.indexOf('>', open);
        int at = x.indexOf(attr + "=\"", open);
        if (close < 0 || at < 0 || at > close)
            return null;
        at += attr.length() + 2;
        int end = x.indexOf('"', at);
        if (end < 0)
            return null;
        next[0] = close;
        return x.substring(at, end);
    }

    /** Reads the declarations xml() writes; anything else is ignored. Null with why[0] if no assembly. */
    public static Manifest read(byte[] data, String[] why) {
        Manifest o = new Manifest();
        // Byte for byte, as the declarations are ASCII.
        String x = new String(data, StandardCharsets.ISO_8859_1);
        if (x.indexOf("<assembly") < 0) {
            why[0] = "the manifest holds no assembly element";
            return null;
        }
        o.utf8 = "UTF-8".equals(elementText(x, "activeCodePage"));
        if ("PerMonitorV2".equals(elementText(x, "dpiAwareness")))
            o.dpi = DPI_PER_MONITOR_V2;
        else if ("true".equals(elementText(x, "dpiAware")))
            o.dpi = DPI_SYSTEM;
        int[] next = {0};
        String level = attributeAfter(x, 0, "requestedExecutionLevel", "level", next);
        if (level != null)
            for (int i = 1; i < 4; i++)
                if (level.equals(LEVEL_WORDS[i]))
                    o.level = i;
        int from = 0;
        String id;
        while ((id = attributeAfter(x, from, "supportedOS", "Id", next)) != null) {
            for (int i = 0; i < SYSTEM_GUIDS.length; i++)
                if (id.equals(SYSTEM_GUIDS[i]))
                    o.systems |= 1 << i;
            from = next[0];
        }
        return o;
    }

    /** The [manifest] section that reads back into these options; empty when they ask for nothing. */
    public String iniSection() {
        if (!asksForSomething())
            return "";
        StringBuilder out = new StringBuilder("[manifest]\n");
        if (utf8)
            out.append("utf8 = 1\n");
        if (dpi != DPI_NONE)
            out.append("dpiAware = ").append(DPI_WORDS[dpi]).append("\n");
        if (level != LEVEL_NONE)
            out.append("executionLevel = ").append(LEVEL_WORDS[level]).append("\n");
        StringBuilder names = new StringBuilder();
        for (int i = 0; i < SYSTEM_WORDS.length; i++)
            if ((systems & (1 << i)) != 0)
                names.append(names.length() == 0 ? "" : ", ").append(SYSTEM_WORDS[i]);
        if (names.length() > 0)
            out.append("supportedOS = ").append(names).append("\n");
        return out.toString();
    }
}
