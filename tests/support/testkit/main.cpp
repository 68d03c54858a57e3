// Console helper of the Wine tests: starts programs with an exact command
// line and STARTUPINFO, reads and closes dialogs, lists and captures windows,
// reads and writes the registry byte for byte and rewrites string tables.
// Every result goes to stdout as key=value lines; exit code 0 means the
// tool did its job, 2 a usage error or failure.
#include <string.h>

#include "kit_output.h"

#define TESTKIT_COMMAND(name, run) int run(int argc, char **argv);
#include "commands.h"
#undef TESTKIT_COMMAND

namespace
{

struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
};

const Command commands[] = {
#define TESTKIT_COMMAND(name, run) {name, run},
#include "commands.h"
#undef TESTKIT_COMMAND
};

} // namespace

int main(int argc, char **argv)
{
    for (size_t i = 0; argc >= 2 && i < sizeof commands / sizeof commands[0]; i++) {
        if (strcmp(argv[1], commands[i].name) == 0)
            return commands[i].run(argc - 2, argv + 2);
    }
    char names[LINE_CAP] = "";
    for (size_t i = 0; i < sizeof commands / sizeof commands[0]; i++) {
        if (i > 0)
            strncat(names, "|", sizeof names - strlen(names) - 1);
        strncat(names, commands[i].name, sizeof names - strlen(names) - 1);
    }
    strncat(names, " ...", sizeof names - strlen(names) - 1);
    return usage(names);
}
