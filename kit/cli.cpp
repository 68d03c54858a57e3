// The kit's command line: what goes to which stream and the exit codes
// (0 done, 1 the launcher or the output file could not be used, 2 the
// configuration or the command line is wrong).
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli.h"
#include "config.h"
#include "kit.h"
#include "sign.h"

static void usage(FILE *err)
{
    fprintf(err,
            "usage: strix-kit build CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]\n"
            "       strix-kit show LAUNCHER.exe\n"
            "       strix-kit sign LAUNCHER.exe -- SIGNING-COMMAND... (naming {in} and {out})\n");
}

static std::string folderOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

static void printProblems(FILE *err, const std::string &file, std::vector<Problem> &problems)
{
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Problem &a, const Problem &b) { return a.line < b.line; });
    for (const Problem &p : problems) {
        if (p.line > 0)
            fprintf(err, "%s:%d: %s\n", file.c_str(), p.line, p.text.c_str());
        else
            fprintf(err, "%s: %s\n", file.c_str(), p.text.c_str());
    }
}

static bool sameFile(const std::string &a, const std::string &b)
{
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

static bool writeFileAtomically(const std::string &path, const Bytes &data, std::string &why)
{
    std::string temporary = path + ".strix-kit-tmp";
    FILE *file = fopen(temporary.c_str(), "wb");
    if (!file) {
        why = "cannot create " + temporary + ": " + strerror(errno);
        return false;
    }
    bool written = fwrite(data.data(), 1, data.size(), file) == data.size();
    written = (fclose(file) == 0) && written;
    if (!written) {
        why = "cannot write " + temporary;
        remove(temporary.c_str());
        return false;
    }
    // Windows does not rename over an existing file.
    if (rename(temporary.c_str(), path.c_str()) != 0 &&
        (remove(path.c_str()) != 0 || rename(temporary.c_str(), path.c_str()) != 0)) {
        why = "cannot rename " + temporary + " to " + path + ": " + strerror(errno);
        remove(temporary.c_str());
        return false;
    }
    return true;
}

static int build(const std::string &iniPath, const std::string &outPath,
                 const std::string &basePath, FILE *err)
{
    Bytes iniBytes, baseBytes;
    if (!readFile(iniPath, iniBytes)) {
        fprintf(err, "%s: cannot read: %s\n", iniPath.c_str(), strerror(errno));
        return 2;
    }
    for (const std::string &input : {iniPath, basePath}) {
        if (sameFile(input, outPath)) {
            fprintf(err, "%s: the output would overwrite an input\n", outPath.c_str());
            return 2;
        }
    }
    if (!readFile(basePath, baseBytes)) {
        fprintf(err, "%s: cannot read the base launcher: %s\n", basePath.c_str(), strerror(errno));
        return 1;
    }
    std::vector<Problem> problems;
    Bytes output;
    std::string why;
    int status = makeLauncher(std::string(iniBytes.begin(), iniBytes.end()), folderOf(iniPath),
                              baseBytes, output, problems, why);
    if (status == KIT_BAD_CONFIG) {
        printProblems(err, iniPath, problems);
        return 2;
    }
    if (status == KIT_BAD_BASE) {
        fprintf(err, "%s: %s\n", basePath.c_str(), why.c_str());
        return 1;
    }
    if (!writeFileAtomically(outPath, output, why)) {
        fprintf(err, "%s\n", why.c_str());
        return 1;
    }
    return 0;
}

static int show(const std::string &exePath, FILE *out, FILE *err)
{
    Bytes bytes;
    if (!readFile(exePath, bytes)) {
        fprintf(err, "%s: cannot read: %s\n", exePath.c_str(), strerror(errno));
        return 1;
    }
    std::string text, why;
    std::vector<std::string> unwritable;
    if (!showLauncher(bytes, text, unwritable, why)) {
        fprintf(err, "%s: %s\n", exePath.c_str(), why.c_str());
        return 1;
    }
    for (const std::string &key : unwritable)
        fprintf(err, "%s: %s holds a line break and is left out\n", exePath.c_str(), key.c_str());
    fputs(text.c_str(), out);
    return fflush(out) == 0 ? 0 : 1;
}

int runKit(int argc, char **argv, FILE *out, FILE *err)
{
    if (argc < 2) {
        usage(err);
        return 2;
    }
    std::string command = argv[1];
    if (command == "show" && argc == 3)
        return show(argv[2], out, err);
    if (command == "sign" && argc >= 5 && std::string(argv[3]) == "--")
        return signCommand(argv[2], std::vector<std::string>(argv + 4, argv + argc), err);
    if (command != "build") {
        usage(err);
        return 2;
    }
    std::string ini, output, base;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if ((a == "-o" || a == "--base") && i + 1 < argc)
            (a == "-o" ? output : base) = argv[++i];
        else if (!a.empty() && a[0] != '-' && ini.empty())
            ini = a;
        else {
            usage(err);
            return 2;
        }
    }
    if (ini.empty() || output.empty()) {
        usage(err);
        return 2;
    }
    if (base.empty()) {
        // The launcher that ships beside the kit, of the kind the INI asks for.
        Bytes iniBytes;
        bool console = readFile(ini, iniBytes) &&
                       consoleWanted(std::string(iniBytes.begin(), iniBytes.end())) == 1;
        std::string name = console ? "launcher-console.exe" : "launcher.exe";
        std::string self = folderOf(argv[0]);
        base = self.empty() ? "dist/" + name : self + "/" + name;
    }
    return build(ini, output, base, err);
}
