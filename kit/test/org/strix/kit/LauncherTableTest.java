package org.strix.kit;

import org.strix.kit.config.Config;
import org.strix.kit.config.ConfigTable;
import org.strix.kit.io.Refusal;
import org.strix.kit.pe.Dialog;
import org.strix.kit.pe.Pe;
import org.strix.kit.pe.Resource;
import org.strix.kit.pe.StringTable;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * The kit and the built launcher agree on the table of items and messages: the launcher's
 * string table holds the default texts the kit knows, every string in it is an item or a
 * message the kit knows, its values pass the kit's rules, and its dialog and pictures have the
 * names the kit writes.
 */
class LauncherTableTest extends KitFixture {
    List<Resource> resources;
    TreeMap<Integer, String> texts;

    @BeforeEach
    void readTheBase() throws Refusal {
        byte[] base = baseLauncher();
        resources = Pe.read(base, base.length).resources;
        texts = StringTable.read(resources);
    }

    @Test
    void everyMessageHasTheLaunchersDefaultText() {
        for (ConfigTable.Message row : ConfigTable.MESSAGES) {
            assertTrue(texts.containsKey(row.id), "the launcher lacks message " + row.id + " " + row.key);
            assertEquals(row.defaultText, texts.get(row.id), row.id + " " + row.key);
        }
    }

    @Test
    void everyStringOfTheLauncherIsAnItemOrAMessageOfTheKit() {
        int items = 0;
        for (Map.Entry<Integer, String> entry : texts.entrySet()) {
            ConfigTable.Item item = Config.itemRow(entry.getKey());
            String label = "string " + entry.getKey() + " = " + entry.getValue();
            assertTrue(item != null || Config.messageRow(entry.getKey()) != null, label + ": the kit knows no such id");
            if (item != null) {
                items++;
                assertTrue(entry.getValue().length() <= Config.rowTextLimit(item.capacity), label);
            }
        }
        assertTrue(items > 0);
    }

    /** Each item passes the kit's rules for its kind: two items whose ids were swapped in the resource script would not. */
    @Test
    void theLaunchersItemsPassTheKitsRulesAndBuildBackTheSameTable() throws Refusal {
        CliResult shown = runCli("show", base());
        assertEquals(0, shown.code, shown.toString());
        writeText(path("shown.ini"), shown.out);
        CliResult built = runCli("build", path("shown.ini"), "-o", path("out.exe"), "--base", base());
        assertEquals(0, built.code, built.toString());
        byte[] bytes = readBytes(path("out.exe"));
        assertEquals(texts, StringTable.read(Pe.read(bytes, bytes.length).resources));
    }

    @Test
    void dialogLineAndPicturesHaveTheNamesTheKitWrites() throws Refusal {
        Resource dialog = Pe.find(resources, Resource.Name.of(Resource.RT_DIALOG), Resource.Name.of(ConfigTable.IDD_ERROR_LOG));
        assertNotNull(dialog);
        assertTrue(texts.containsKey(ConfigTable.ITEM_APP_NAME));
        assertEquals(ConfigTable.ERROR_LOG_INTRO + texts.get(ConfigTable.ITEM_APP_NAME) + ":", Dialog.staticText(dialog.data));
        assertNotNull(Pe.find(resources, Resource.Name.of(Resource.RT_BITMAP), Resource.Name.of(ConfigTable.SPLASH_BITMAP_NAME)));
        assertNotNull(Pe.find(resources, Resource.Name.of(Resource.RT_GROUP_ICON), Resource.Name.of(ConfigTable.SPLASH_ICON_NAME)));
    }
}
