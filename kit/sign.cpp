#include "sign.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "files.h"
#include "files/archive_rules.h"
#include "overlay.h"
#include "run_command.h"

// A timestamp or a second certificate may change the signature's size from
// one run to the next; a few rounds settle it or show that it does not.
enum { MAX_SIGNING_ROUNDS = 4 };

static bool commentEndsAtFileEnd(const Bytes &file, const Overlay &overlay)
{
    return overlay.jarRecord + ZIP_END_RECORD_SIZE + zipCommentLength(&file[overlay.jarRecord]) ==
           file.size();
}

bool signLauncherBytes(const Bytes &exe, const SignTool &tool, Bytes &signedExe, std::string &why)
{
    Overlay overlay;
    if (!readOverlay(exe, overlay, why))
        return false;
    if (overlay.isSigned) {
        why = "is signed already; sign the launcher the kit built";
        return false;
    }
    Bytes attempt = exe;
    for (int round = 0; round < MAX_SIGNING_ROUNDS; round++) {
        if (!tool.run(tool.context, attempt, signedExe, why))
            return false;
        Overlay result;
        if (!readOverlay(signedExe, result, why))
            return false;
        if (!result.isSigned || result.dataEnd < exe.size()) {
            why = "the signing command wrote a file without a signature behind the launcher";
            return false;
        }
        if (!overlay.hasJar)
            return true;
        if (result.hasJar && result.jarRecord == overlay.jarRecord &&
            commentEndsAtFileEnd(signedExe, result))
            return true;
        // What the tool appended behind the data: padding and its table.
        attempt = exe;
        if (!stretchJarComment(attempt, signedExe.size() - exe.size(), why))
            return false;
    }
    why = "the signature's size changes from one signing to the next; the jar's comment "
          "cannot be made to cover it";
    return false;
}

static std::string substituted(std::string argument, const std::string &name,
                               const std::string &value)
{
    for (size_t at = argument.find(name); at != std::string::npos;
         at = argument.find(name, at + value.size()))
        argument.replace(at, name.size(), value);
    return argument;
}

struct CommandTool {
    std::vector<std::string> command;
    std::string inPath, outPath;
    bool signsInPlace;
};

static bool runCommandTool(void *context, const Bytes &in, Bytes &out, std::string &why)
{
    CommandTool *tool = (CommandTool *)context;
    // Both names are the kit's own for this run (checked before the first).
    removeFile(tool->inPath);
    removeFile(tool->outPath);
    bool existed;
    if (!createNewFile(tool->inPath, in, why, existed))
        return false;
    std::vector<std::string> arguments;
    for (const std::string &a : tool->command)
        arguments.push_back(
            substituted(substituted(a, "{in}", tool->inPath), "{out}", tool->outPath));
    int code = runProgram(arguments, why);
    if (code != 0) {
        if (why.empty())
            why = "the signing command ended with exit code " + std::to_string(code);
        return false;
    }
    const std::string &result = tool->signsInPlace ? tool->inPath : tool->outPath;
    if (!readFile(result, out)) {
        why = "the signing command wrote no " + result;
        return false;
    }
    return true;
}

int signCommand(const std::string &exePath, const std::vector<std::string> &command, FILE *err)
{
    bool namesIn = false, namesOut = false;
    for (const std::string &a : command) {
        namesIn = namesIn || a.find("{in}") != std::string::npos;
        namesOut = namesOut || a.find("{out}") != std::string::npos;
    }
    if (command.empty() || !namesIn) {
        fprintf(err, "strix-kit sign: the signing command must name the file to sign as {in}\n");
        return 2;
    }
    Bytes exe, signedExe;
    std::string reason;
    if (!readFile(exePath, exe, &reason)) {
        fprintf(err, "%s: cannot read: %s\n", exePath.c_str(), reason.c_str());
        return 1;
    }
    // Beside the launcher, so the final rename stays within one file system;
    // the extension keeps tools that look at it content.
    CommandTool tool{command, exePath + ".strix-sign-in.exe", exePath + ".strix-sign-out.exe",
                     !namesOut};
    for (const std::string &name : {tool.inPath, tool.outPath}) {
        if (pathKind(name) != PATH_MISSING) {
            fprintf(err, "%s: exists; the kit signs through this name and would lose it\n",
                    name.c_str());
            return 1;
        }
    }
    std::string why;
    bool signedOk = signLauncherBytes(exe, SignTool{runCommandTool, &tool}, signedExe, why);
    removeFile(tool.inPath);
    removeFile(tool.outPath);
    if (!signedOk || !replaceFile(exePath, signedExe, true, why)) {
        fprintf(err, "%s: %s\n", exePath.c_str(), why.c_str());
        return 1;
    }
    return 0;
}
