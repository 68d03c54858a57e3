package org.strix.kit;

import org.strix.kit.config.ConfigTable;
import org.strix.kit.config.ConfigWriter;
import org.strix.kit.config.Manifest;
import org.strix.kit.config.VersionInfo;
import org.strix.kit.io.Le;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Base;
import org.strix.kit.pe.Overlay;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import org.strix.kit.pe.StringTable;
import org.strix.kit.picture.Images;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.TreeMap;

/**
 * strix-kit show: the INI that rebuilds a launcher's configuration. Only the image is read; the
 * jar inside is measured, not read.
 */
public final class Show {
    private Show() {
    }

    public static final class Shown {
        public String ini;
        public final List<String> unwritable = new ArrayList<>();
    }

    public static Shown show(Path exe, String name) throws KitFailure {
        Base base;
        try {
            base = Base.open(exe);
        } catch (Refusal r) {
            throw new KitFailure(name + ": cannot read: " + r.why(), ExitCode.UNUSABLE);
        }
        try (Base b = base) {
            return show(b);
        } catch (Refusal r) {
            throw new KitFailure(name + ": " + r.why(), ExitCode.UNUSABLE);
        }
    }

    public static Shown show(Base base) throws Refusal {
        Pe pe = base.pe();
        List<Resource> resources = pe.resources;
        TreeMap<Integer, String> texts = StringTable.read(resources);
        boolean isLauncher = false;
        for (ConfigTable.Item row : ConfigTable.ITEMS)
            isLauncher = isLauncher || texts.containsKey(row.id);
        if (!isLauncher || Pe.find(resources, Resource.Name.of(Resource.RT_DIALOG),
                Resource.Name.of(ConfigTable.IDD_ERROR_LOG)) == null)
            throw new Refusal("not a launcher: no configuration items or no error dialog");
        Shown shown = new Shown();
        String ini = ConfigWriter.ini(texts, version(resources), picturesNote(resources), shown.unwritable);
        int firstLine = ini.indexOf('\n') + 1;
        ini = ini.substring(0, firstLine) + buildNote(base, pe) + ini.substring(firstLine);
        Resource manifest = Pe.find(resources, Resource.Name.of(Resource.RT_MANIFEST), Resource.Name.of(1));
        if (manifest != null) {
            String[] why = {""};
            Manifest options = Manifest.read(manifest.data, why);
            if (options == null)
                throw new Refusal(why[0]);
            String section = options.iniSection();
            if (!section.isEmpty())
                ini += "\n" + section;
        }
        shown.ini = ini;
        return shown;
    }

    /** The version information; null when the launcher holds none. */
    private static VersionInfo version(List<Resource> resources) throws Refusal {
        for (Resource r : resources) {
            if (!r.type.isText() && r.type.id == Resource.RT_VERSION) {
                String[] why = {""};
                VersionInfo version = VersionInfo.read(r.data, why);
                if (version == null)
                    throw new Refusal(why[0]);
                return version;
            }
        }
        return null;
    }

    /** What the launcher holds of pictures, as comments; empty for none. */
    private static String picturesNote(List<Resource> resources) {
        StringBuilder note = new StringBuilder();
        Resource bitmap = Pe.find(resources, Resource.Name.of(Resource.RT_BITMAP),
                Resource.Name.of(ConfigTable.SPLASH_BITMAP_NAME));
        int[] size = bitmap == null ? null : Images.packedBitmapSize(bitmap.data);
        if (size != null)
            note.append("# the launcher holds a ").append(size[0]).append("x").append(size[1]).append(" splash bitmap\n");
        String scales = ScaledSplash.scalesIn(resources);
        if (!scales.isEmpty())
            note.append("# with bitmaps for ").append(scales).append(" (bitmap125 = ... bitmap300 = ...)\n");
        Resource group = Pe.find(resources, Resource.Name.of(Resource.RT_GROUP_ICON),
                Resource.Name.of(ConfigTable.SPLASH_ICON_NAME));
        if (group != null && group.data.length >= 6)
            note.append("# and an icon of ").append(Le.get16(group.data, 4)).append(" image(s);\n");
        if (note.length() > 0)
            note.append("# name files here (bitmap = ..., icon = ...) to replace them, or build with\n"
                    + "# --base pointing at this launcher to keep them\n");
        return note.toString();
    }

    /** What the kit put around the string table, said in [launcher]. */
    private static String buildNote(Base base, Pe pe) throws Refusal {
        StringBuilder build = new StringBuilder(pe.isConsole() ? "# a console launcher\nconsole = 1\n"
                : "# a GUI launcher (console = 1 builds a console one)\n");
        Overlay overlay = Overlay.read(base.blob, base.image);
        if (overlay.hasJar)
            build.append("# it holds a jar of ").append(overlay.dataEnd - overlay.imageEnd)
                    .append(" bytes: build --base keeps it, jar = FILE replaces it\n");
        if (overlay.isSigned)
            build.append("# it is signed; a build drops the signature (strix-kit sign signs again)\n");
        return build.toString();
    }
}
