// strix-kit: makes a launcher for another application from an INI file, and
// shows the configuration inside an existing launcher.
#include "cli.h"

int main(int argc, char **argv)
{
    return runKit(argc, argv, stdout, stderr);
}
