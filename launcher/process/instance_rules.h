// The single-instance name's rules, free of Win32: which named objects one
// application's starts share.
#pragma once

#include <stddef.h>
#include <stdint.h>

// FNV-1a (64 bits) over the UTF-16 code units, low byte first, of the item's
// text, one zero unit, and the launcher's path in its canonical form (long
// names, lower case). Starts of the same executable under the same item
// share it; another executable with the same item does not.
uint64_t instanceNameHash(const uint16_t *item, size_t itemUnits, const uint16_t *path,
                          size_t pathUnits);

// prefix followed by the hash as 16 lower-case hexadecimal digits. False (and
// out cut) when it does not fit in cap bytes.
bool instanceObjectName(char *out, size_t cap, const char *prefix, uint64_t hash);
