// Signing a launcher that holds a jar. A signature is appended behind the
// jar, where a zip reader no longer finds the archive's end record as the
// end of the file; the jar's comment is therefore stretched over the
// signature: sign once, measure what the tool appended, stretch the
// comment by that, and sign the stretched file again.
#pragma once

#include <string>
#include <vector>

#include "bytes.h"

// The signing tool: in is the file to sign, out receives the signed file.
// False (with why) when the tool failed.
struct SignTool {
    bool (*run)(void *context, const Bytes &in, Bytes &out, std::string &why);
    void *context;
};

// The signed launcher, checked: it is signed, and when it holds a jar that
// jar's comment ends exactly at the file's end. False (with why) when the
// input is signed already, the tool fails or its result does not check.
bool signLauncherBytes(const Bytes &exe, const SignTool &tool, Bytes &signedExe, std::string &why);

// strix-kit sign EXE -- COMMAND...: each {in} and {out} in the command's
// arguments becomes the file to sign and the file the tool writes (a
// command without {out} signs {in} in place). Exit code 0, 1 when the tool
// or a file fails, 2 for a wrong command line.
int signCommand(const std::string &exePath, const std::vector<std::string> &command, FILE *err);
