// reg: reads and writes the registry byte for byte.
#include <windows.h>

#include <string.h>

#include "kit_output.h"
#include "tool_win.h"

// Runs one registry operation per call, chosen by a verb, on a key written as a root name and a
// subkey path. The key is split first and the verb's function gets the root and the rest. Data
// travels as hex next to its type number and length, so that strings without a terminator or with
// odd lengths show as they are. A missing key or value is an answer, printed as "missing" with
// exit code 0, not a failure. The registry functions return their error code, so it is put in the
// last error before failure prints it.
static bool parseKey(const char *spec, HKEY *root, const char **sub)
{
    static const struct {
        const char *name;
        HKEY key;
    } roots[] = {{"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                 {"HKCU", HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                 {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                 {"HKU", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS}};
    // HKLM\Software\X gives n = 4 and the subkey Software\X; a bare HKLM gives an empty subkey.
    const char *slash = strchr(spec, '\\');
    size_t n = slash ? (size_t)(slash - spec) : strlen(spec);
    for (size_t i = 0; i < sizeof roots / sizeof roots[0]; i++) {
        // The lengths must agree as well, or the start of a longer word would pass for a root
        // name.
        if (strlen(roots[i].name) == n && _strnicmp(spec, roots[i].name, n) == 0) {
            *root = roots[i].key;
            *sub = slash ? slash + 1 : "";
            return true;
        }
    }
    return false;
}

static const char *valueName(const char *name)
{
    // The unnamed default value of a key is written @ on the command line; the registry knows it
    // by the empty name.
    return strcmp(name, "@") == 0 ? "" : name;
}

static void printValue(const char *name, bool withName, DWORD type, const char *data, DWORD size)
{
    BigLine line;
    // The fourfold room of a BigLine covers both the escaped name and the two hex digits of each
    // data byte.
    if (!bigLineInit(&line, (withName ? strlen(name) : 0) + size))
        return;
    if (withName) {
        outText(&line.out, "name=");
        // The default value is shown with the same sign valueName accepts, so a listed name can be
        // passed back to get or set.
        if (name[0])
            outEscaped(&line.out, name, strlen(name));
        else
            outChar(&line.out, '@');
        outChar(&line.out, '\t');
    }
    outText(&line.out, "type=");
    outDecimal(&line.out, type);
    outText(&line.out, "\tlen=");
    outDecimal(&line.out, size);
    outText(&line.out, "\thex=");
    outHex(&line.out, data, size);
    bigLineFlush(&line);
}

// KEY_WOW64_64KEY with --view64: the 64-bit registry view of a 64-bit
// system, which a 32-bit program does not see by default.
static REGSAM regView;

// Takes NAME, TYPE and HEX in argv and creates the key when it is not there yet. The type is any
// number, not only a known one, and the data need not fit it.
static int regSet(HKEY root, const char *sub, char **argv)
{
    unsigned long type = 0;
    if (!parseUnsigned(argv[1], &type))
        return usage("reg set KEY NAME TYPE HEX|-");
    const char *hex = argv[2];
    // A lone "-" stands for empty data, which an argument list could otherwise only show as an
    // empty string.
    size_t hexLength = strcmp(hex, "-") == 0 ? 0 : strlen(hex);
    // Two digits make one byte, and one more byte is kept for the marker set after the data:
    // 414200 needs 3 + 1 = 4.
    char *data = (char *)allocBytes(hexLength / 2 + 1);
    size_t length = 0;
    if (!data || !hexToBytes(hex, hexLength, data, &length)) {
        freeBytes(data);
        return usage("reg set KEY NAME TYPE HEX|- (bad hex)");
    }
    // RegSetValueExA counts a terminator the caller left out when a zero
    // follows the data in memory; a non-zero byte there keeps the length exact.
    data[length] = (char)0xbd;
    HKEY key = NULL;
    LONG rc = RegCreateKeyExA(root, sub, 0, NULL, 0, KEY_SET_VALUE | regView, NULL, &key, NULL);
    if (rc == ERROR_SUCCESS) {
        rc = RegSetValueExA(key, valueName(argv[0]), 0, type, (const BYTE *)data, (DWORD)length);
        RegCloseKey(key);
    }
    freeBytes(data);
    // Set after the buffer is freed, so that no call comes between this and failure reading it.
    SetLastError((DWORD)rc);
    return rc == ERROR_SUCCESS ? RC_OK : failure("reg-set");
}

// Opens a key to read; a missing key is reported as "missing" and *done set,
// with the exit code to return.
static bool openToRead(HKEY root, const char *sub, REGSAM access, HKEY *key, int *done)
{
    LONG rc = RegOpenKeyExA(root, sub, 0, access | regView, key);
    if (rc == ERROR_SUCCESS)
        return true;
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
        *done = RC_OK;
    } else {
        SetLastError((DWORD)rc);
        *done = failure("reg-open");
    }
    return false;
}

// The A view is what the launcher sees; the W view shows what is stored.
static int regGet(HKEY root, const char *sub, const char *name, bool wide)
{
    HKEY key = NULL;
    int done;
    if (!openToRead(root, sub, KEY_QUERY_VALUE, &key, &done))
        return done;
    LONG rc;
    WCHAR wideName[1024];
    if (wide && !MultiByteToWideChar(CP_ACP, 0, valueName(name), -1, wideName, 1024))
        wideName[0] = 0;
    DWORD type = 0, size = 0;
    char *data = NULL;
    // The size is asked for first and the data read after it, so another program can make the
    // value grow in between. The read then returns ERROR_MORE_DATA and both steps are repeated,
    // four times at most.
    for (int attempt = 0; attempt < 4; attempt++) {
        rc = wide ? RegQueryValueExW(key, wideName, NULL, &type, NULL, &size)
                  : RegQueryValueExA(key, valueName(name), NULL, &type, NULL, &size);
        if (rc != ERROR_SUCCESS)
            break;
        // Room to spare, as a caller with a fixed buffer has: Wine then adds
        // a terminator to a string stored without one, and counts it.
        freeBytes(data);
        data = (char *)allocBytes((size_t)size + 16);
        if (!data)
            break;
        DWORD got = size + 16;
        rc = wide ? RegQueryValueExW(key, wideName, NULL, &type, (BYTE *)data, &got)
                  : RegQueryValueExA(key, valueName(name), NULL, &type, (BYTE *)data, &got);
        // The length printed is the one the read returned, which can differ from the one asked for
        // before.
        size = got;
        if (rc != ERROR_MORE_DATA)
            break;
    }
    RegCloseKey(key);
    int result = RC_OK;
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
    } else if (rc != ERROR_SUCCESS || !data) {
        SetLastError((DWORD)rc);
        result = failure("reg-get");
    } else {
        printValue("", false, type, data, size);
    }
    freeBytes(data);
    return result;
}

static int regDelete(HKEY root, const char *sub, const char *name)
{
    LONG rc;
    // With a name only that value goes and the key stays; without one the key goes with all below
    // it.
    if (name) {
        HKEY key = NULL;
        rc = RegOpenKeyExA(root, sub, 0, KEY_SET_VALUE, &key);
        if (rc == ERROR_SUCCESS) {
            rc = RegDeleteValueA(key, valueName(name));
            RegCloseKey(key);
        }
    } else {
        // Never a whole hive by mistake.
        if (!sub[0])
            return usage("reg del KEY [NAME] (KEY needs a subkey)");
        rc = RegDeleteTreeA(root, sub);
    }
    // Deleting what is not there counts as done, so a clean-up can be run twice.
    if (rc == ERROR_FILE_NOT_FOUND) {
        printLine("missing");
        return RC_OK;
    }
    SetLastError((DWORD)rc);
    return rc == ERROR_SUCCESS ? RC_OK : failure("reg-del");
}

// Whole keys, each with all below it: a test's clean-up is then one start of
// this tool rather than one per key. Every key is checked before any goes.
static int regDeleteTrees(int count, char **specs)
{
    // The first pass only checks, so a mistyped key stops the command while everything is still in
    // place.
    for (int i = 0; i < count; i++) {
        HKEY root = NULL;
        const char *sub = NULL;
        if (!parseKey(specs[i], &root, &sub) || !sub[0])
            return usage("reg deltrees KEY... (each KEY with a subkey)");
    }
    for (int i = 0; i < count; i++) {
        HKEY root = NULL;
        const char *sub = NULL;
        // The result needs no check here, as the first pass accepted the same text.
        parseKey(specs[i], &root, &sub);
        int rc = regDelete(root, sub, NULL);
        // A missing key returns RC_OK and the loop goes on, as when a parent listed earlier took
        // its subkey along. Another error ends the loop, with the keys before it already deleted.
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Names as UTF-8 of what the W functions see, for names the ANSI code page
// cannot hold; the data of values is then as stored (UTF-16 for strings).
static void printWideList(HKEY key, bool values)
{
    WCHAR name[16384];
    // A UTF-16 unit becomes at most 3 bytes of UTF-8, so the longest name fits with its
    // terminator.
    char utf8[4 * 16384];
    DWORD maxData = 0;
    // Gives the size of the largest value data, so one buffer serves the whole list.
    RegQueryInfoKeyW(key, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &maxData, NULL, NULL);
    char *data = (char *)allocBytes((size_t)maxData + 16);
    for (DWORD index = 0; data; index++) {
        // The call overwrites both sizes with what it stored, so they are set to the full capacity
        // again for each entry.
        DWORD nameLength = 16384, type = 0, size = maxData + 16;
        LONG rc =
            values ? RegEnumValueW(key, index, name, &nameLength, NULL, &type, (BYTE *)data, &size)
                   : RegEnumKeyExW(key, index, name, &nameLength, NULL, NULL, NULL, NULL);
        // The end of the list arrives as an error code too, and any other error ends the list in
        // the same way.
        if (rc != ERROR_SUCCESS)
            break;
        int n = WideCharToMultiByte(CP_UTF8, 0, name, (int)nameLength, utf8, sizeof utf8 - 1, NULL,
                                    NULL);
        // The conversion was given a length without the terminator, so it writes none and it is
        // added here.
        utf8[n > 0 ? n : 0] = 0;
        if (values)
            printValue(utf8, true, type, data, size);
        else
            printEscapedField("key", utf8, (size_t)(n > 0 ? n : 0));
    }
    freeBytes(data);
}

// Lists either the values or the direct subkeys of one key; it does not go down into the subkeys.
static int regList(HKEY root, const char *sub, bool values, bool wide)
{
    HKEY key = NULL;
    int done;
    if (!openToRead(root, sub, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS, &key, &done))
        return done;
    LONG rc;
    if (wide) {
        printWideList(key, values);
        RegCloseKey(key);
        return RC_OK;
    }
    DWORD maxKey = 0, maxValueName = 0, maxData = 0;
    RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, &maxKey, NULL, NULL, &maxValueName, &maxData,
                     NULL, NULL);
    // The longest name is reported without its terminator, which the enumeration needs room for.
    DWORD nameCap = (values ? maxValueName : maxKey) + 2;
    char *name = (char *)allocBytes(nameCap);
    char *data = (char *)allocBytes((size_t)maxData + 16);
    for (DWORD index = 0; name && data; index++) {
        // Both sizes are changed by the call and must start at the full capacity in each round.
        DWORD nameLength = nameCap, type = 0, size = maxData + 16;
        if (values)
            rc = RegEnumValueA(key, index, name, &nameLength, NULL, &type, (BYTE *)data, &size);
        else
            rc = RegEnumKeyExA(key, index, name, &nameLength, NULL, NULL, NULL, NULL);
        if (rc != ERROR_SUCCESS)
            break;
        if (values)
            printValue(name, true, type, data, size);
        else
            printEscapedField("key", name, nameLength);
    }
    freeBytes(name);
    freeBytes(data);
    RegCloseKey(key);
    return RC_OK;
}

int cmdReg(int argc, char **argv)
{
    static const char syntax[] = "reg [--view64] set KEY NAME TYPE HEX|- | get KEY NAME | "
                                 "getw KEY NAME | del KEY [NAME] | deltrees KEY... | values KEY | "
                                 "keys KEY | "
                                 "valuesw KEY | keysw KEY";
    if (argc > 0 && strcmp(argv[0], "--view64") == 0) {
        // Must be set before a verb runs, since the functions below add it to the access rights
        // they ask for. Dropping the option afterwards puts the verb in argv[0] whether or not it
        // was given.
        regView = KEY_WOW64_64KEY;
        argc--;
        argv++;
    }
    HKEY root = NULL;
    const char *sub = NULL;
    // Each verb has a key as its first argument, so it is split once here for all of them.
    if (argc < 2 || !parseKey(argv[1], &root, &sub))
        return usage(syntax);
    const char *verb = argv[0];
    if (strcmp(verb, "set") == 0 && argc == 5)
        return regSet(root, sub, argv + 2);
    if (strcmp(verb, "get") == 0 && argc == 3)
        return regGet(root, sub, argv[2], false);
    if (strcmp(verb, "getw") == 0 && argc == 3)
        return regGet(root, sub, argv[2], true);
    if (strcmp(verb, "del") == 0 && (argc == 2 || argc == 3))
        return regDelete(root, sub, argc == 3 ? argv[2] : NULL);
    // Takes any number of keys and splits them itself, starting again with the one already split
    // above.
    if (strcmp(verb, "deltrees") == 0)
        return regDeleteTrees(argc - 1, argv + 1);
    if (strcmp(verb, "values") == 0 && argc == 2)
        return regList(root, sub, true, false);
    if (strcmp(verb, "keys") == 0 && argc == 2)
        return regList(root, sub, false, false);
    if (strcmp(verb, "valuesw") == 0 && argc == 2)
        return regList(root, sub, true, true);
    if (strcmp(verb, "keysw") == 0 && argc == 2)
        return regList(root, sub, false, true);
    return usage(syntax);
}
