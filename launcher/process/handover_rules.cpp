// Pure rules of the hand-over store; see handover_rules.h.
#include "process/handover_rules.h"

#include "process/argument_rules.h"

#include <string.h>

size_t appendSplitArguments(TextBuilder *out, const char *p)
{
    size_t count = 0;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (!*p)
            return count;
        p = scanArgument(p, out);
        builderAppendChar(out, 0);
        count++;
    }
}

void buildHandoverRecord(TextBuilder *record, const char *workingDirectory,
                         const char *applicationPart)
{
    builderAppendN(record, HANDOVER_MAGIC, sizeof HANDOVER_MAGIC);
    builderAppend(record, workingDirectory);
    builderAppendChar(record, 0);
    appendSplitArguments(record, applicationPart);
}

static const char hexDigits[] = "0123456789abcdef";

static void writeHex(char *out, uint64_t value, int digits)
{
    for (int i = digits - 1; i >= 0; i--) {
        out[i] = hexDigits[value & 0xf];
        value >>= 4;
    }
}

bool handoverFileName(char *out, size_t cap, uint64_t stamp, bool complete)
{
    char digits[HANDOVER_STAMP_DIGITS + 1];
    writeHex(digits, stamp, HANDOVER_STAMP_DIGITS);
    digits[HANDOVER_STAMP_DIGITS] = 0;
    return copyText(out, cap, digits) &&
           appendText(out, cap, complete ? HANDOVER_DONE_SUFFIX : HANDOVER_PART_SUFFIX);
}

bool parseHandoverFileName(const char *name, uint64_t *stamp, bool *complete)
{
    uint64_t value = 0;
    for (int i = 0; i < HANDOVER_STAMP_DIGITS; i++) {
        const char *digit = name[i] ? strchr(hexDigits, name[i]) : 0;
        if (!digit)
            return false;
        value = value << 4 | (uint64_t)(digit - hexDigits);
    }
    const char *suffix = name + HANDOVER_STAMP_DIGITS;
    if (strcmp(suffix, HANDOVER_DONE_SUFFIX) == 0)
        *complete = true;
    else if (strcmp(suffix, HANDOVER_PART_SUFFIX) == 0)
        *complete = false;
    else
        return false;
    *stamp = value;
    return true;
}

uint64_t nextHandoverStamp(uint64_t now, uint64_t newestWaiting)
{
    if (now > newestWaiting)
        return now < HANDOVER_STAMP_LIMIT ? now : HANDOVER_STAMP_LIMIT;
    return newestWaiting < HANDOVER_STAMP_LIMIT ? newestWaiting + 1 : HANDOVER_STAMP_LIMIT;
}

bool handoverExpired(uint64_t stamp, uint64_t now)
{
    uint64_t apart = now > stamp ? now - stamp : stamp - now;
    return apart > HANDOVER_KEEP_TICKS;
}

size_t handoverSurplus(size_t waiting)
{
    return waiting >= HANDOVER_KEEP_COUNT ? waiting - (HANDOVER_KEEP_COUNT - 1) : 0;
}

bool handoverFolderName(char *out, size_t cap, const char *instanceName)
{
    // FNV-1a: short, and spreads names that differ in one character.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char *p = (const unsigned char *)instanceName; *p; p++)
        hash = (hash ^ *p) * 1099511628211ull;
    char name[HANDOVER_FOLDER_NAME_CAPACITY];
    memcpy(name, "s-", 2);
    writeHex(name + 2, hash, HANDOVER_STAMP_DIGITS);
    name[2 + HANDOVER_STAMP_DIGITS] = 0;
    return copyText(out, cap, name);
}

// A system time counts 100 ns ticks from 1601; Java's, milliseconds from 1970.
static const uint64_t TICKS_PER_MILLI = 10000;
static const uint64_t EPOCH_OFFSET_MILLIS = 11644473600000ull;
// No number of milliseconds this side of the year 30,000 has more digits.
enum { MARK_NUMBER_DIGITS = 15 };

// A field of at most MARK_NUMBER_DIGITS decimal digits and its zero byte at
// *at; moves *at past them.
static bool readMarkNumber(const char *bytes, size_t length, size_t *at, uint64_t *value)
{
    size_t start = *at;
    uint64_t number = 0;
    while (*at < length && bytes[*at] >= '0' && bytes[*at] <= '9' &&
           *at - start < MARK_NUMBER_DIGITS)
        number = number * 10 + (uint64_t)(bytes[(*at)++] - '0');
    if (*at == start || *at >= length || bytes[*at] != 0)
        return false;
    (*at)++;
    *value = number;
    return true;
}

bool parseListenerMark(const char *bytes, size_t length, ListenerMark *mark)
{
    size_t at = sizeof HANDOVER_LISTENER_MAGIC;
    uint64_t id = 0, created = 0;
    if (length < at || memcmp(bytes, HANDOVER_LISTENER_MAGIC, at) != 0 ||
        !readMarkNumber(bytes, length, &at, &id) || !readMarkNumber(bytes, length, &at, &created) ||
        at != length || id == 0 || id > UINT32_MAX)
        return false;
    mark->processId = (uint32_t)id;
    mark->createdMillis = created;
    return true;
}

bool listenerMarkNames(const ListenerMark *mark, uint32_t processId, uint64_t createdTicks)
{
    return processId == mark->processId &&
           createdTicks / TICKS_PER_MILLI == mark->createdMillis + EPOCH_OFFSET_MILLIS;
}
