// setres and loadstring: rewrite and read back string tables.
#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "kit_output.h"
#include "tool_win.h"

// Edits string tables and other resources inside an executable, and reads single strings back.
// Windows stores strings in blocks of sixteen, so changing one means rewriting its block:
// cmdSetres parses the edits, collects the blocks they touch, loads what those hold now, applies
// the edits in memory and writes the blocks out whole. Resource files go through the same update
// handle, which is committed only after every write has succeeded. cmdLoadString fetches a string
// through both the ANSI and the wide call, and checks that the ANSI one stays within its buffer.
enum { MAX_BLOCKS = 64, MAX_EDITS = 1024 };

// One RT_STRING resource: sixteen counted UTF-16 strings.
struct StringBlock {
    // The resource number, which is the string id / 16 + 1; blocks count from 1.
    WORD id;
    // Tells a block that must be deleted when it becomes empty from one that was never in the
    // file.
    bool existed;
    // Owned copies without a terminator; an absent string is null with length 0.
    WCHAR *items[16];
    WORD lengths[16];
};

// One requested change. The bytes are not owned: they lie inside the spec text, which must outlive
// the edits.
struct StringEdit {
    unsigned long id;
    char *bytes; // null: make the item absent
    size_t length;
};

// Finds the block with this id or appends a zeroed one; NULL means that the table is full. The
// array never moves, so returned pointers stay valid as more blocks are added.
static StringBlock *blockFor(StringBlock *blocks, int *count, WORD id)
{
    for (int i = 0; i < *count; i++) {
        if (blocks[i].id == id)
            return &blocks[i];
    }
    if (*count >= MAX_BLOCKS)
        return NULL;
    StringBlock *b = &blocks[(*count)++];
    memset(b, 0, sizeof *b);
    b->id = id;
    return b;
}

// Replaces an item with its own copy of the text. The old copy is freed first, so text must not
// point into it, and after a failure the item is absent.
static bool setItem(StringBlock *b, int index, const WCHAR *text, size_t length)
{
    freeBytes(b->items[index]);
    b->items[index] = NULL;
    b->lengths[index] = 0;
    if (length == 0)
        return true;
    // The stored count is a single WORD, so a longer string cannot be represented.
    if (length > 0xffff)
        return false;
    b->items[index] = (WCHAR *)allocBytes(length * sizeof(WCHAR));
    if (!b->items[index])
        return false;
    memcpy(b->items[index], text, length * sizeof(WCHAR));
    b->lengths[index] = (WORD)length;
    return true;
}

static void readExistingBlocks(const char *exe, StringBlock *blocks, int count)
{
    // Mapped as data, so none of the program's code runs. If loading fails, the blocks just stay
    // empty.
    HMODULE module = LoadLibraryExA(exe, NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return;
    for (int i = 0; i < count; i++) {
        HRSRC res = FindResourceExA(module, MAKEINTRESOURCEA(6), MAKEINTRESOURCEA(blocks[i].id),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL));
        HGLOBAL loaded = res ? LoadResource(module, res) : NULL;
        const WORD *p = loaded ? (const WORD *)LockResource(loaded) : NULL;
        if (!p)
            continue;
        const WORD *end = p + SizeofResource(module, res) / sizeof(WORD);
        blocks[i].existed = true;
        for (int k = 0; k < 16 && p < end; k++) {
            size_t length = *p++;
            // Cuts a count that runs past the resource: if it says 10 and 4 words remain, 4 are
            // taken.
            if (length > (size_t)(end - p))
                length = (size_t)(end - p);
            setItem(&blocks[i], k, (const WCHAR *)p, length);
            p += length;
        }
    }
    // The items are copies by now, so the mapping can go. It has to be gone before the update,
    // which could not replace a file that is still mapped.
    FreeLibrary(module);
}

static bool applyEdit(StringBlock *b, const StringEdit *edit)
{
    // String 37 lies in block 37 / 16 + 1 = 3, at index 5.
    int index = (int)(edit->id % 16);
    // A string table has no way to tell an empty string from an absent one, so both are handled as
    // removal.
    if (!edit->bytes || edit->length == 0)
        return setItem(b, index, NULL, 0);
    // The length is passed explicitly, so the result carries no terminator and zero bytes inside
    // the text are kept.
    int wideLength = MultiByteToWideChar(CP_ACP, 0, edit->bytes, (int)edit->length, NULL, 0);
    WCHAR *wide = wideLength > 0 ? (WCHAR *)allocBytes((size_t)wideLength * sizeof(WCHAR)) : NULL;
    if (!wide)
        return false;
    MultiByteToWideChar(CP_ACP, 0, edit->bytes, (int)edit->length, wide, wideLength);
    bool ok = setItem(b, index, wide, (size_t)wideLength);
    freeBytes(wide);
    return ok;
}

static bool writeBlock(HANDLE update, const StringBlock *b)
{
    // Each of the sixteen items has a count word even when empty. A block holding only "Hi" takes
    // 16 + 2 = 18 words, or 36 bytes.
    size_t words = 16;
    for (int k = 0; k < 16; k++)
        words += b->lengths[k];
    if (words == 16) {
        // An all-empty block is no resource at all.
        if (!b->existed)
            return true;
        // Null data of size 0 tells UpdateResource to delete the resource.
        return UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(b->id),
                               MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), NULL, 0) != 0;
    }
    WORD *data = (WORD *)allocBytes(words * sizeof(WORD));
    if (!data)
        return false;
    WORD *p = data;
    for (int k = 0; k < 16; k++) {
        *p++ = b->lengths[k];
        // An absent item has a null pointer, which must not reach memcpy.
        if (b->lengths[k])
            memcpy(p, b->items[k], b->lengths[k] * sizeof(WCHAR));
        p += b->lengths[k];
    }
    BOOL ok = UpdateResourceW(update, MAKEINTRESOURCEW(6), MAKEINTRESOURCEW(b->id),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), data,
                              (DWORD)(words * sizeof(WORD)));
    freeBytes(data);
    return ok != 0;
}

// Lines "<id>\t<hex>" or "<id>\t-"; edits point into text.
static int parseEdits(char *text, StringEdit *edits)
{
    int count = 0;
    char *line = text;
    while (line) {
        char *next = strchr(line, '\n');
        if (next)
            *next++ = 0;
        size_t len = strlen(line);
        if (len > 0 && line[len - 1] == '\r')
            line[--len] = 0;
        char *tab = strchr(line, '\t');
        // A final newline leaves an empty last line; it is skipped like other blank lines, not
        // taken as an error.
        if (len == 0) {
            line = next;
            continue;
        }
        // Returning -1 rejects the whole spec, so edits already filled in must not be used.
        if (!tab || count >= MAX_EDITS)
            return -1;
        *tab = 0;
        StringEdit *e = &edits[count];
        // Resource string ids are 16 bits wide; the limit also keeps the block number within a
        // WORD.
        if (!parseUnsigned(line, &e->id) || e->id > 0xffff)
            return -1;
        const char *hex = tab + 1;
        e->bytes = NULL;
        e->length = 0;
        if (strcmp(hex, "-") != 0) {
            e->bytes = tab + 1; // decoded in place: hex is twice as long
            if (!hexToBytes(hex, strlen(hex), e->bytes, &e->length))
                return -1;
        }
        count++;
        line = next;
    }
    return count;
}

// One resource that setres writes beside the strings: a type number, a name
// (#N for a number) and the file whose bytes it holds.
struct ResourceEdit {
    WORD type;
    // Name and path point into argv; only data is allocated, and cmdSetres frees it during
    // clean-up.
    const char *name;
    const char *path;
    char *data;
    size_t length;
};

enum { MAX_RESOURCE_EDITS = 16, BITMAP_TYPE = 2, BITMAP_FILE_HEADER = 14 };

// Reads the file; a bitmap resource holds a BMP file without its file header.
static bool loadResourceEdit(ResourceEdit *r)
{
    r->data = readWholeFile(r->path, &r->length);
    if (!r->data)
        return false;
    if (r->type != BITMAP_TYPE)
        return true;
    // The length is tested first, so that the two signature bytes are known to exist.
    if (r->length <= BITMAP_FILE_HEADER || r->data[0] != 'B' || r->data[1] != 'M')
        return false;
    // Source and target overlap, which rules out memcpy. A file of 1078 bytes leaves 1064.
    memmove(r->data, r->data + BITMAP_FILE_HEADER, r->length - BITMAP_FILE_HEADER);
    r->length -= BITMAP_FILE_HEADER;
    return true;
}

static BOOL writeResourceEdit(HANDLE update, const ResourceEdit *r)
{
    // Has room for 63 characters and the terminator; a longer name makes the conversion return 0
    // and the write fail.
    wchar_t name[64];
    const wchar_t *key = name;
    // "#101" becomes the numeric id 101; other names are passed as text.
    if (r->name[0] == '#')
        key = MAKEINTRESOURCEW(atoi(r->name + 1));
    else if (!MultiByteToWideChar(CP_ACP, 0, r->name, -1, name, 64))
        return FALSE;
    return UpdateResourceW(update, MAKEINTRESOURCEW(r->type), key,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), r->data, (DWORD)r->length);
}

int cmdSetres(int argc, char **argv)
{
    static const char syntax[] =
        "setres EXE SPECFILE|- [--bitmap FILE.bmp] [--res TYPE NAME|#ID FILE]...";
    if (argc < 2)
        return usage(syntax);
    const char *exe = argv[0];
    static ResourceEdit resources[MAX_RESOURCE_EDITS];
    int resourceCount = 0;
    // The loop does not step by itself, because --bitmap takes up two arguments and --res four.
    for (int i = 2; i < argc;) {
        if (resourceCount == MAX_RESOURCE_EDITS)
            return usage(syntax);
        ResourceEdit *r = &resources[resourceCount++];
        memset(r, 0, sizeof *r);
        if (strcmp(argv[i], "--bitmap") == 0 && i + 1 < argc) {
            *r = {BITMAP_TYPE, "ID_SPLASH_BMP", argv[i + 1], NULL, 0};
            i += 2;
        } else if (strcmp(argv[i], "--res") == 0 && i + 3 < argc) {
            *r = {(WORD)atoi(argv[i + 1]), argv[i + 2], argv[i + 3], NULL, 0};
            i += 4;
        } else {
            return usage(syntax);
        }
    }

    static StringEdit edits[MAX_EDITS];
    static StringBlock blocks[MAX_BLOCKS];
    // These are declared ahead of the first goto, as C++ does not allow a jump past an
    // initialisation into its scope.
    int editCount = 0, blockCount = 0;
    // Stays a failure until the commit has succeeded, so each jump to cleanup returns the right
    // code.
    int result = RC_FAILURE;
    char *spec = NULL;
    size_t specLength = 0;
    HANDLE update = NULL;

    // With "-" there are no string edits and only the resources from the options are written.
    if (strcmp(argv[1], "-") != 0) {
        spec = readWholeFile(argv[1], &specLength);
        editCount = spec ? parseEdits(spec, edits) : -1;
        if (editCount < 0) {
            usage(syntax);
            goto cleanup;
        }
    }
    // Collects the blocks first, so that each is read from the file once however many edits it
    // has.
    for (int i = 0; i < editCount; i++) {
        if (!blockFor(blocks, &blockCount, (WORD)(edits[i].id / 16 + 1))) {
            printLine("error=too-many-blocks");
            goto cleanup;
        }
    }
    // Must come before the edits: it fills in the neighbours that are to survive, and would
    // overwrite strings already changed.
    readExistingBlocks(exe, blocks, blockCount);
    for (int i = 0; i < editCount; i++) {
        if (!applyEdit(blockFor(blocks, &blockCount, (WORD)(edits[i].id / 16 + 1)), &edits[i])) {
            failure("string");
            goto cleanup;
        }
    }
    // The input files are read and checked before the update begins, so a bad one leaves the
    // executable untouched.
    for (int i = 0; i < resourceCount; i++) {
        if (!loadResourceEdit(&resources[i])) {
            printLine(resources[i].type == BITMAP_TYPE ? "error=bad-bitmap" : "error=bad-file");
            goto cleanup;
        }
    }
    // FALSE keeps the resources that are already there.
    update = BeginUpdateResourceA(exe, FALSE);
    if (!update) {
        failure("BeginUpdateResource");
        goto cleanup;
    }
    for (int i = 0; i < blockCount; i++) {
        if (!writeBlock(update, &blocks[i])) {
            failure("UpdateResource");
            goto cleanup;
        }
    }
    for (int i = 0; i < resourceCount; i++) {
        if (!writeResourceEdit(update, &resources[i])) {
            failure("UpdateResource");
            goto cleanup;
        }
    }
    if (!EndUpdateResourceA(update, FALSE)) {
        // The handle is spent even when the commit fails; clearing it keeps cleanup from ending
        // the update a second time.
        update = NULL;
        failure("EndUpdateResource");
        goto cleanup;
    }
    update = NULL;
    printLine("blocks=%d", blockCount);
    result = RC_OK;
cleanup:
    // Reached with a handle only after a failed write; TRUE discards the changes collected so far.
    if (update)
        EndUpdateResourceA(update, TRUE);
    for (int i = 0; i < blockCount; i++) {
        for (int k = 0; k < 16; k++)
            freeBytes(blocks[i].items[k]);
    }
    freeBytes(spec);
    for (int i = 0; i < resourceCount; i++)
        freeBytes(resources[i].data);
    return result;
}

int cmdLoadString(int argc, char **argv)
{
    unsigned long id = 0, capacity = 65536;
    // The limit of 0x1000000 (16,777,216) keeps capacity + 16 from overflowing and lets the
    // capacity fit the int that LoadStringA takes.
    if (argc < 2 || argc > 3 || !parseUnsigned(argv[1], &id) ||
        (argc == 3 && !parseUnsigned(argv[2], &capacity)) || capacity > 0x1000000)
        return usage("loadstring EXE ID [capacity]");
    HMODULE module = LoadLibraryExA(argv[0], NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return failure("LoadLibraryEx");
    // A guard after the capacity shows any write past it.
    char *buffer = (char *)allocBytes(capacity + 16);
    if (!buffer) {
        FreeLibrary(module);
        return failure("memory");
    }
    memset(buffer, 0xbd, capacity + 16);
    int length = LoadStringA(module, (UINT)id, buffer, (int)capacity);
    const WCHAR *wide = NULL;
    // With a buffer size of 0, LoadStringW stores a pointer to the resource itself and returns the
    // full length, so wlen shows the string's size even where the ANSI copy was cut short.
    int wideLength = LoadStringW(module, (UINT)id, (LPWSTR)&wide, 0);
    bool guardIntact = true;
    for (unsigned long i = capacity; i < capacity + 16; i++)
        guardIntact = guardIntact && (unsigned char)buffer[i] == 0xbd;
    BigLine line;
    // A string that does not exist gives length 0, and so prints len=0 with an empty hex field;
    // the command still returns RC_OK.
    if (bigLineInit(&line, length > 0 ? (size_t)length : 0)) {
        outText(&line.out, "len=");
        outSigned(&line.out, length);
        outText(&line.out, "\thex=");
        outHex(&line.out, buffer, length > 0 ? (size_t)length : 0);
        outText(&line.out, "\twlen=");
        outSigned(&line.out, wideLength);
        outText(&line.out, guardIntact ? "\tguard=1" : "\tguard=0");
        bigLineFlush(&line);
    }
    freeBytes(buffer);
    FreeLibrary(module);
    return RC_OK;
}
