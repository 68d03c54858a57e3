// Rules of the hand-over store, free of Win32: how a second start's
// arguments are split and written down, how its files are named and which
// of them are kept. The Java library reads the same layout.
#pragma once

#include "base/text.h"

#include <stdint.h>

// A start waits for a listener this long at most, in the 100 ns ticks of a
// system time (two minutes), and at most this many wait at once.
static const uint64_t HANDOVER_KEEP_TICKS = 2ull * 60 * 10000000;
enum { HANDOVER_KEEP_COUNT = 64 };

// The first field of every record, so a reader never takes another kind
// of file for one.
static const char HANDOVER_MAGIC[] = "strix-second-start-1";

// A record: the magic, the working directory, then each argument, every
// field followed by one zero byte. Arguments are split as the Java
// runtime's main sees them (scanArgument, process/argument_rules.h).
// Overflow is reported through the builder, never a cut record.
void buildHandoverRecord(TextBuilder *record, const char *workingDirectory,
                         const char *applicationPart);

// Splits the arguments alone, each followed by a zero byte; their number.
size_t appendSplitArguments(TextBuilder *out, const char *arguments);

// File names: 16 lower-case hex digits of the stamp (the system time of
// the start, made unique and rising under the store's lock), then
// ".start" for a whole record, ".part" while it is being written.
enum { HANDOVER_STAMP_DIGITS = 16, HANDOVER_NAME_CAPACITY = 32 };
static const char HANDOVER_DONE_SUFFIX[] = ".start";
static const char HANDOVER_PART_SUFFIX[] = ".part";

bool handoverFileName(char *out, size_t cap, uint64_t stamp, bool complete);
// True for a name that handoverFileName makes, with its stamp and kind.
bool parseHandoverFileName(const char *name, uint64_t *stamp, bool *complete);

// Stamps stay at or below this: system times are far below it, and the
// Java side, whose numbers are signed, reads every stamp as positive.
static const uint64_t HANDOVER_STAMP_LIMIT = 0x7fffffffffffffffull;

// The stamp of a new record: the time now, or one past the newest waiting
// record when the clock has not moved on (or went back); at most
// HANDOVER_STAMP_LIMIT, so it never runs round to 0.
uint64_t nextHandoverStamp(uint64_t now, uint64_t newestWaiting);

// A record older than the keep time is dropped unread, and so is one
// stamped further ahead than the keep time: no clock put back made it, and
// kept, it would hold the newest stamp. One a little ahead (a clock put
// back) counts as new.
bool handoverExpired(uint64_t stamp, uint64_t now);

// How many of the oldest waiting records go so that a new one keeps the
// count at HANDOVER_KEEP_COUNT.
size_t handoverSurplus(size_t waiting);

// The store's folder name for an instance name: "s-" and 16 hex digits of
// a hash, so any text makes a valid file name of fixed length.
enum { HANDOVER_FOLDER_NAME_CAPACITY = 24 };
bool handoverFolderName(char *out, size_t cap, const char *instanceName);

// The mark of a listening application: the Java library writes it into the
// store when the application listens, naming its own process by id and by
// the creation time Java gives (whole milliseconds since 1970), as the
// magic, the id and the time in decimal, each followed by a zero byte. A
// second start counts on a listener only while that very process runs.
static const char HANDOVER_LISTENER_NAME[] = "listener";
static const char HANDOVER_LISTENER_MAGIC[] = "strix-listener-1";
enum { HANDOVER_LISTENER_CAPACITY = 64 };

struct ListenerMark {
    uint32_t processId;
    uint64_t createdMillis;
};

// False for anything but a whole mark: another magic, a field that is not
// a plain decimal number, an id of 0 or above 32 bits, a byte too many.
bool parseListenerMark(const char *bytes, size_t length, ListenerMark *mark);

// True when the process of id processId, created at createdTicks (a system
// time), is the one the mark names.
bool listenerMarkNames(const ListenerMark *mark, uint32_t processId, uint64_t createdTicks);
