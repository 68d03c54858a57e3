// The rules of base/item_rules.h.
#include "base/item_rules.h"

bool kindIsReadWhole(ConfigKind kind)
{
    switch (kind) {
    case CONFIG_KIND_LIST:
    case CONFIG_KIND_PATH:
    case CONFIG_KIND_URL:
    case CONFIG_KIND_EXACT:
        return true;
    default:
        return false;
    }
}

bool textFitsCapacity(size_t byteLength, size_t capacity)
{
    return capacity > 0 && byteLength <= capacity - 1;
}

const ConfigItemRow *configItemRow(unsigned id)
{
    for (const ConfigItemRow &row : configItemRows)
        if (row.id == id)
            return &row;
    return 0;
}
