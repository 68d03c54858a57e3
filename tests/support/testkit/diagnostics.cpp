// args and env: what testkit itself was given.
#include <windows.h>

#include <string.h>

#include "kit_output.h"

// Prints the raw command line next to the arguments split from it, and the environment, one
// escaped field per line.
int cmdArgs(int argc, char **argv)
{
    const char *cmd = GetCommandLineA();
    printEscapedField("cmdline", cmd, strlen(cmd));
    for (int i = 0; i < argc; i++)
        printEscapedField("arg", argv[i], strlen(argv[i]));
    return RC_OK;
}

int cmdEnv(int, char **)
{
    char *block = GetEnvironmentStringsA();
    // The block is a run of zero-terminated strings; an empty one ends it.
    for (const char *p = block; p && *p; p += strlen(p) + 1)
        printEscapedField("env", p, strlen(p));
    if (block)
        FreeEnvironmentStringsA(block);
    return RC_OK;
}
