// The kit's command line: what goes to which stream and the exit codes
// (0 done, 1 the launcher or the output file could not be used, 2 the
// configuration or the command line is wrong).
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "cli.h"
#include "config.h"
#include "corpus_capture.h"
#include "files.h"
#include "kit.h"
#include "sign.h"
#include "starter.h"

enum { EXIT_DONE = 0, EXIT_UNUSABLE = 1, EXIT_WRONG = 2 };

static const char usageText[] =
    "usage: strix-kit init [NEW.ini] [--name NAME] [--main-class CLASS] [--min-java VERSION]\n"
    "       strix-kit build CONFIG.ini -o OUT.exe [--base LAUNCHER.exe]\n"
    "       strix-kit show LAUNCHER.exe\n"
    "       strix-kit sign LAUNCHER.exe -- SIGNING-COMMAND... (with {in} and {out})\n"
    "\n"
    "init   writes a commented starter INI for today's Java (to NEW.ini, which must not\n"
    "       exist, or to standard output) and a splash bitmap and icon beside it\n"
    "build  makes OUT.exe from the INI and a base launcher (default: the launcher.exe\n"
    "       beside the kit); a wrong INI is reported as FILE:LINE: and nothing is written\n"
    "show   prints the configuration inside a launcher as an INI that builds it again\n"
    "sign   runs the signing command so that a jar inside the launcher stays readable:\n"
    "       {in} is the file to sign, {out} the file the command writes (none: in place)\n";

static int usage(FILE *err)
{
    fputs(usageText, err);
    return EXIT_WRONG;
}

static bool isHelp(const std::string &a)
{
    return a == "--help" || a == "-h";
}

static void printProblems(FILE *err, const std::string &file, std::vector<Problem> &problems,
                          const char *prefix)
{
    // Problems of single lines in line order, then those of the whole file.
    std::stable_sort(problems.begin(), problems.end(), [](const Problem &a, const Problem &b) {
        if (a.wholeFile != b.wholeFile)
            return !a.wholeFile;
        return a.line < b.line;
    });
    for (const Problem &p : problems) {
        std::string where = p.line > 0 ? file + ":" + std::to_string(p.line) : file;
        fprintf(err, "%s: %s%s\n", where.c_str(), prefix, p.text.c_str());
        if (!p.hint.empty())
            fprintf(err, "%s: hint: %s\n", where.c_str(), p.hint.c_str());
    }
}

static int build(const std::string &iniPath, const std::string &outPath,
                 const std::string &basePath, FILE *err)
{
    Bytes iniBytes, baseBytes;
    std::string why;
    if (!readFile(iniPath, iniBytes, &why)) {
        fprintf(err, "%s: cannot read: %s\n", iniPath.c_str(), why.c_str());
        return EXIT_WRONG;
    }
    if (pathKind(outPath) == PATH_DIRECTORY) {
        fprintf(err, "%s: is a folder; name the file to write\n", outPath.c_str());
        return EXIT_WRONG;
    }
    for (const std::string &input : {iniPath, basePath}) {
        if (sameFile(input, outPath)) {
            fprintf(err, "%s: the output would overwrite an input (%s)\n", outPath.c_str(),
                    input.c_str());
            return EXIT_WRONG;
        }
    }
    if (!readFile(basePath, baseBytes, &why)) {
        fprintf(err, "%s: cannot read the base launcher: %s\n", basePath.c_str(), why.c_str());
        return EXIT_UNUSABLE;
    }
    KitBuild made;
    int status = makeLauncher(std::string(iniBytes.begin(), iniBytes.end()), folderOf(iniPath),
                              baseBytes, fileNameOf(outPath), made);
    if (status == KIT_BAD_CONFIG) {
        printProblems(err, iniPath, made.problems, "");
        return EXIT_WRONG;
    }
    if (status == KIT_BAD_BASE) {
        fprintf(err, "%s: %s\n", basePath.c_str(), made.why.c_str());
        return EXIT_UNUSABLE;
    }
    for (const std::string &picture : made.pictures) {
        if (sameFile(picture, outPath)) {
            fprintf(err, "%s: the output would overwrite an input (%s)\n", outPath.c_str(),
                    picture.c_str());
            return EXIT_WRONG;
        }
    }
    printProblems(err, iniPath, made.warnings, "warning: ");
    if (!replaceFile(outPath, made.output, true, why)) {
        fprintf(err, "%s\n", why.c_str());
        return EXIT_UNUSABLE;
    }
    return EXIT_DONE;
}

static int show(const std::string &exePath, FILE *out, FILE *err)
{
    Bytes bytes;
    std::string why;
    if (!readFile(exePath, bytes, &why)) {
        fprintf(err, "%s: cannot read: %s\n", exePath.c_str(), why.c_str());
        return EXIT_UNUSABLE;
    }
    std::string text;
    std::vector<std::string> unwritable;
    if (!showLauncher(bytes, text, unwritable, why)) {
        fprintf(err, "%s: %s\n", exePath.c_str(), why.c_str());
        return EXIT_UNUSABLE;
    }
    for (const std::string &key : unwritable)
        fprintf(err, "%s: %s and is left out\n", exePath.c_str(), key.c_str());
    fputs(text.c_str(), out);
    return fflush(out) == 0 ? EXIT_DONE : EXIT_UNUSABLE;
}

// Writes one of init's pictures beside the INI unless a file of that name
// is there already, which is kept.
static bool writePicture(const std::string &folder, const char *name, const Bytes &data, FILE *err)
{
    std::string path = folder.empty() ? name : folder + "/" + name;
    std::string why;
    bool existed;
    if (createNewFile(path, data, why, existed)) {
        fprintf(err, "wrote %s\n", path.c_str());
        return true;
    }
    if (existed) {
        fprintf(err, "kept %s, which is there already\n", path.c_str());
        return true;
    }
    fprintf(err, "%s\n", why.c_str());
    return false;
}

static std::string lowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return text;
}

static int init(int argc, char **argv, FILE *out, FILE *err)
{
    StarterOptions options;
    std::string iniPath;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        std::string *value = a == "--name"         ? &options.name
                             : a == "--main-class" ? &options.mainClass
                             : a == "--min-java"   ? &options.minJava
                                                   : nullptr;
        if (isHelp(a)) {
            fputs(usageText, out);
            return EXIT_DONE;
        } else if (value && i + 1 < argc) {
            *value = argv[++i];
        } else if (!value && !a.empty() && a[0] != '-' && iniPath.empty()) {
            iniPath = a;
        } else {
            return usage(err);
        }
    }
    // A jar named after the application beside the INI goes inside the launcher.
    std::string folder = folderOf(iniPath);
    for (const std::string &jar : {options.name + ".jar", lowerAscii(options.name) + ".jar"}) {
        if (options.jar.empty() && pathKind(folder.empty() ? jar : folder + "/" + jar) == PATH_FILE)
            options.jar = jar;
    }
    std::string ini, why;
    if (!starterIni(options, ini, why)) {
        fprintf(err, "init: %s\n", why.c_str());
        return EXIT_WRONG;
    }
    // The starter passes the kit's own checks, or an option was wrong.
    IniDocument doc;
    KitConfig config;
    std::vector<Problem> problems;
    parseIni(ini, doc, problems);
    configFromIni(doc, "", config, problems);
    for (const Problem &p : problems)
        fprintf(err, "init: %s\n", p.text.c_str());
    if (!problems.empty())
        return EXIT_WRONG;
    if (iniPath.empty()) {
        fputs(ini.c_str(), out);
        if (fflush(out) != 0)
            return EXIT_UNUSABLE;
    } else {
        bool existed;
        if (!createNewFile(iniPath, Bytes(ini.begin(), ini.end()), why, existed)) {
            fprintf(err, existed ? "%s: exists already; init writes only a new file\n" : "%s\n",
                    existed ? iniPath.c_str() : why.c_str());
            return existed ? EXIT_WRONG : EXIT_UNUSABLE;
        }
        fprintf(err, "wrote %s\n", iniPath.c_str());
    }
    bool pictures = writePicture(folder, starterBitmapName, starterSplash(), err) &&
                    writePicture(folder, starterIconName, starterIcon(), err);
    return pictures ? EXIT_DONE : EXIT_UNUSABLE;
}

int runKit(int argc, char **argv, FILE *out, FILE *err)
{
    captureKitRun(argc, argv);
    if (argc < 2)
        return usage(err);
    std::string command = argv[1];
    if (isHelp(command)) {
        fputs(usageText, out);
        return EXIT_DONE;
    }
    if (command == "init")
        return init(argc, argv, out, err);
    if (command == "show" && argc == 3 && isHelp(argv[2])) {
        fputs(usageText, out);
        return EXIT_DONE;
    }
    if (command == "show" && argc == 3)
        return show(argv[2], out, err);
    if (command == "sign" && argc >= 5 && std::string(argv[3]) == "--")
        return signCommand(argv[2], std::vector<std::string>(argv + 4, argv + argc), err);
    if (command != "build")
        return usage(err);
    std::string ini, output, base;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (isHelp(a)) {
            fputs(usageText, out);
            return EXIT_DONE;
        } else if ((a == "-o" || a == "--base") && i + 1 < argc) {
            (a == "-o" ? output : base) = argv[++i];
        } else if (!a.empty() && a[0] != '-' && ini.empty()) {
            ini = a;
        } else {
            return usage(err);
        }
    }
    if (ini.empty() || output.empty())
        return usage(err);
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
