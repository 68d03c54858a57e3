package org.strix.kit.ship;

import java.util.ArrayList;
import java.util.List;

/**
 * The WiX source of the installer, written for wixl 0.101: only the elements it handles, every
 * Source relative to the folder it runs in, explicit GUIDs, and the registry values of the file
 * types written out (its ProgId support drops the icon). The file is the record of what the
 * package holds, read again by {@link Record}.
 */
final class Wxs {
    /** The line that marks a source this kit wrote; what follows "from" is the INI's name. */
    static final String MARK = "<!-- Written by strix-kit package from ";
    static final String APP_EXE_ID = "AppExe", ICON_ID = "AppIcon.exe";
    private static final String INDENT = "  ";

    private final Product p;
    private final StringBuilder out = new StringBuilder();
    private final List<String> components = new ArrayList<>();
    private int counter;

    private Wxs(Product p) {
        this.p = p;
    }

    static String write(Product p, Tree app) {
        return new Wxs(p).source(app);
    }

    /** An XML attribute's value, quoted. */
    static String attr(String text) {
        StringBuilder s = new StringBuilder("\"");
        for (int i = 0; i < text.length(); i++) {
            char c = text.charAt(i);
            switch (c) {
                case '&': s.append("&amp;"); break;
                case '<': s.append("&lt;"); break;
                case '>': s.append("&gt;"); break;
                case '"': s.append("&quot;"); break;
                default: s.append(c);
            }
        }
        return s.append('"').toString();
    }

    /** Literal text in a column that Windows Installer formats, where [ and ] start a property. */
    static String formatted(String text) {
        return text.replace("[", "\u0000").replace("]", "[\\]]").replace("\u0000", "[\\[]");
    }

    private void line(int depth, String text) {
        for (int i = 0; i < depth; i++)
            out.append(INDENT);
        out.append(text).append('\n');
    }

    private String hive() {
        return p.perMachine ? "HKLM" : "HKCU";
    }

    private String keyOfShortcuts() {
        return "Software\\" + (p.company.isEmpty() ? "" : p.company + "\\") + p.appName;
    }

    private String source(Tree app) {
        String name = attr(p.productName);
        String maker = attr(p.manufacturer());
        line(0, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
        line(0, MARK + comment(p.iniName) + ": what this MSI installs. -->");
        line(0, "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">");
        line(1, "<Product Id=\"" + Uuid5.text(p.productCode()) + "\" UpgradeCode=\"" + Uuid5.text(p.upgradeCode) + "\"");
        line(1, "         Name=" + name + " Version=\"" + p.version + "\" Manufacturer=" + maker
                + " Language=\"1033\" Codepage=\"1252\">");
        line(2, "<Package InstallerVersion=\"500\" Compressed=\"yes\" InstallScope=\""
                + (p.perMachine ? "perMachine" : "perUser") + "\" Languages=\"1033\" SummaryCodepage=\"1252\"");
        line(2, "         Description=" + attr(p.productName + " " + p.version) + " Manufacturer=" + maker + "/>");
        line(2, "<MajorUpgrade DowngradeErrorMessage="
                + attr("A newer version of " + formatted(p.productName) + " is already installed.") + "/>");
        line(2, "<Media Id=\"1\" Cabinet=\"app.cab\" EmbedCab=\"yes\"/>");
        line(2, "<Icon Id=\"" + ICON_ID + "\" SourceFile=" + attr(p.appName + "/" + p.appName + ".exe") + "/>");
        line(2, "<Property Id=\"ARPPRODUCTICON\" Value=\"" + ICON_ID + "\"/>");
        if (!p.supportUrl.isEmpty())
            line(2, "<Property Id=\"ARPHELPLINK\" Value=" + attr(p.supportUrl) + "/>");
        line(2, "<Property Id=\"ARPNOMODIFY\" Value=\"1\"/>");
        line(2, "<Directory Id=\"TARGETDIR\" Name=\"SourceDir\">");
        int depth;
        if (p.perMachine) {
            line(3, "<Directory Id=\"ProgramFilesFolder\">");
            line(4, "<Directory Id=\"INSTALLDIR\" Name=" + attr(p.appName) + ">");
            depth = 5;
        } else {
            line(3, "<Directory Id=\"LocalAppDataFolder\">");
            line(4, "<Directory Id=\"UserProgramsFolder\" Name=\"Programs\">");
            line(5, "<Directory Id=\"INSTALLDIR\" Name=" + attr(p.appName) + ">");
            depth = 6;
        }
        folder(app, "", depth);
        if (!p.fileTypes.isEmpty())
            fileTypes(depth);
        for (int d = depth - 1; d >= 3; d--)
            line(d, "</Directory>");
        shortcut("ProgramMenuFolder", "StartMenuShortcut", "startMenuShortcut");
        if (p.desktopShortcut)
            shortcut("DesktopFolder", "DesktopShortcut", "desktopShortcut");
        line(2, "</Directory>");
        line(2, "<Feature Id=\"Main\" Level=\"1\">");
        for (String c : components)
            line(3, "<ComponentRef Id=\"" + c + "\"/>");
        line(2, "</Feature>");
        line(1, "</Product>");
        line(0, "</Wix>");
        return out.toString();
    }

    /** A comment holds no "--"; the INI's name is there to read, not to parse. */
    private static String comment(String text) {
        return text.replace("--", "-\u00AD-").replace("&", "&amp;").replace("<", "&lt;");
    }

    private void folder(Tree tree, String prefix, int depth) {
        if (tree.isEmpty() && !prefix.isEmpty()) {
            // Without RemoveFolder an uninstall leaves the empty folder behind.
            String id = "c" + ++counter;
            components.add(id);
            line(depth, "<Component Id=\"" + id + "\" Guid=\"" + p.componentGuid("folder:" + prefix.substring(0, prefix.length() - 1)) + "\">");
            line(depth + 1, "<CreateFolder/>");
            line(depth + 1, "<RemoveFolder Id=\"r" + counter + "\" On=\"uninstall\"/>");
            line(depth, "</Component>");
        }
        List<Object> children = new ArrayList<>();
        children.addAll(tree.files);
        children.addAll(tree.folders);
        children.sort((a, b) -> nameOf(a).compareTo(nameOf(b)));
        for (Object child : children) {
            counter++;
            if (child instanceof Tree) {
                Tree sub = (Tree) child;
                line(depth, "<Directory Id=\"d" + counter + "\" Name=" + attr(sub.name) + ">");
                folder(sub, prefix + sub.name + "/", depth + 1);
                line(depth, "</Directory>");
                continue;
            }
            String path = prefix + child;
            String id = "c" + counter;
            String fileId = path.equals(p.appName + ".exe") ? APP_EXE_ID : "f" + counter;
            components.add(id);
            line(depth, "<Component Id=\"" + id + "\" Guid=\"" + p.componentGuid("file:" + path) + "\">");
            line(depth + 1, "<File Id=\"" + fileId + "\" Source=" + attr(p.appName + "/" + path) + " KeyPath=\"yes\"/>");
            line(depth, "</Component>");
        }
    }

    private static String nameOf(Object child) {
        return child instanceof Tree ? ((Tree) child).name : (String) child;
    }

    /** The ProgId: no blanks, so letters and digits of the names only. */
    String progId(String extension) {
        String company = alphanumeric(p.company);
        String app = alphanumeric(p.appName);
        if (app.isEmpty())
            app = "Application";
        return (company.isEmpty() ? "" : company + ".") + app + extension;
    }

    private static String alphanumeric(String text) {
        StringBuilder s = new StringBuilder();
        for (char c : text.toCharArray())
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                s.append(c);
        return s.toString();
    }

    private void fileTypes(int depth) {
        components.add("FileTypes");
        line(depth, "<Component Id=\"FileTypes\" Guid=\"" + p.componentGuid("fileTypes") + "\">");
        boolean first = true;
        for (String ext : p.fileTypes) {
            String prog = progId(ext);
            value(depth + 1, ext, attr(prog), first);
            value(depth + 1, prog, attr(formatted(p.fileTypeDescription)), false);
            value(depth + 1, prog + "\\DefaultIcon", "\"[#" + APP_EXE_ID + "],0\"", false);
            value(depth + 1, prog + "\\shell\\open\\command", "\"&quot;[#" + APP_EXE_ID + "]&quot; &quot;%1&quot;\"", false);
            first = false;
        }
        line(depth, "</Component>");
    }

    private void value(int depth, String key, String quotedValue, boolean keyPath) {
        line(depth, "<RegistryValue Root=\"HKCR\" Key=" + attr(key) + " Type=\"string\" Value=" + quotedValue
                + (keyPath ? " KeyPath=\"yes\"/>" : "/>"));
    }

    private void shortcut(String folder, String id, String valueName) {
        components.add(id);
        line(3, "<Directory Id=\"" + folder + "\">");
        line(4, "<Component Id=\"" + id + "\" Guid=\"" + p.componentGuid(id) + "\">");
        line(5, "<Shortcut Id=\"" + id + "\" Name=" + attr(p.appName) + " Description=" + attr(p.productName)
                + " Target=\"[#" + APP_EXE_ID + "]\" WorkingDirectory=\"INSTALLDIR\" Icon=\"" + ICON_ID
                + "\" IconIndex=\"0\"/>");
        line(5, "<RegistryValue Root=\"" + hive() + "\" Key=" + attr(formatted(keyOfShortcuts())) + " Name=\"" + valueName
                + "\" Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>");
        line(4, "</Component>");
        line(3, "</Directory>");
    }
}
