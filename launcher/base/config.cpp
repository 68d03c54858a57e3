// Reading items and messages from the string table.
#include "base/config.h"

#include "base/config_text.h"
#include "base/item_grammar.h"
#include "base/item_rules.h"
#include "base/text.h"

#include <limits.h>

HINSTANCE launcherInstance;

size_t readTextItem(UINT id, char *buffer, size_t capacity)
{
    if (capacity == 0)
        return 0;
    // With a capacity of 1 LoadStringA would store nothing at all.
    buffer[0] = 0;
    if (capacity == 1)
        return 0;
    // LoadStringA takes an int; no buffer of the launcher comes near its
    // limit, and a larger one is only used up to it.
    int room = capacity > (size_t)INT_MAX ? INT_MAX : (int)capacity;
    int loaded = LoadStringA(launcherInstance, id, buffer, room);
    size_t length = loaded > 0 ? (size_t)loaded : 0;
    if (length > (size_t)room - 1)
        length = (size_t)room - 1;
    // A text that filled the buffer may have been cut inside a character.
    if (textIsUtf8() && length == (size_t)room - 1)
        length = utf8CutLength(buffer, length);
    buffer[length] = 0;
    return length;
}

size_t itemByteLength(UINT id)
{
    // A zero-sized buffer asks for a read-only pointer to the stored text
    // and its length in UTF-16 units, whatever that length is.
    const WCHAR *text = 0;
    int units = LoadStringW(launcherInstance, id, (LPWSTR)&text, 0);
    if (units <= 0 || !text)
        return 0;
    int bytes = WideCharToMultiByte(CP_ACP, 0, text, units, 0, 0, 0, 0);
    return bytes > 0 ? (size_t)bytes : 0;
}

size_t itemCapacity(UINT id)
{
    const ConfigItemRow *row = configItemRow(id);
    return row ? (size_t)row->capacity : (size_t)PATH_CAPACITY;
}

bool itemFits(UINT id, size_t capacity)
{
    size_t limit = itemCapacity(id);
    if (capacity < limit)
        limit = capacity;
    return textFitsCapacity(itemByteLength(id), limit);
}

bool firstOverlongItem(UINT *id)
{
    for (const ConfigItemRow &row : configItemRows) {
        if (kindIsReadWhole(row.kind) && !itemFits(row.id, row.capacity)) {
            *id = row.id;
            return true;
        }
    }
    return false;
}

int readNumberItem(UINT id)
{
    char text[PATH_CAPACITY];
    readTextItem(id, text, sizeof text);
    return parseNumber(text);
}

bool readFlagItem(UINT id)
{
    return flagIsOn(readNumberItem(id));
}

COLORREF readColorItem(UINT id)
{
    char text[PATH_CAPACITY];
    readTextItem(id, text, sizeof text);
    return parseColor(text);
}
