// strix-kit: makes a launcher for another application from an INI file, and
// shows the configuration inside an existing launcher.
#include <string>
#include <vector>

#include "bytes.h"
#include "cli.h"

#ifdef _WIN32
// The arguments as the system has them (UTF-16), passed on in UTF-8, so
// paths in any script reach the wide file functions whole.
int wmain(int argc, wchar_t **argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; i++) {
        std::u16string units;
        for (const wchar_t *c = argv[i]; *c; c++)
            units.push_back((char16_t)*c);
        arguments.push_back(utf16ToUtf8(units));
    }
    std::vector<char *> pointers;
    for (std::string &a : arguments)
        pointers.push_back(&a[0]);
    pointers.push_back(nullptr);
    return runKit(argc, pointers.data(), stdout, stderr);
}
#else
int main(int argc, char **argv)
{
    return runKit(argc, argv, stdout, stderr);
}
#endif
