// The single-instance name: the hash and the object's name.
#include "process/instance_rules.h"

#include "base/text.h"

static const uint64_t FNV_OFFSET_BASIS = 0xcbf29ce484222325ull;
static const uint64_t FNV_PRIME = 0x100000001b3ull;

static uint64_t hashUnits(uint64_t hash, const uint16_t *units, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        hash = (hash ^ (units[i] & 0xFF)) * FNV_PRIME;
        hash = (hash ^ (units[i] >> 8)) * FNV_PRIME;
    }
    return hash;
}

uint64_t instanceNameHash(const uint16_t *item, size_t itemUnits, const uint16_t *path,
                          size_t pathUnits)
{
    static const uint16_t separator = 0;
    uint64_t hash = hashUnits(FNV_OFFSET_BASIS, item, itemUnits);
    hash = hashUnits(hash, &separator, 1);
    return hashUnits(hash, path, pathUnits);
}

bool instanceObjectName(char *out, size_t cap, const char *prefix, uint64_t hash)
{
    static const char digits[] = "0123456789abcdef";
    enum { HASH_DIGITS = 16 };
    char hex[HASH_DIGITS + 1];
    for (int i = 0; i < HASH_DIGITS; i++)
        hex[i] = digits[(hash >> (4 * (HASH_DIGITS - 1 - i))) & 0xF];
    hex[HASH_DIGITS] = 0;
    return copyText(out, cap, prefix) && appendText(out, cap, hex);
}
