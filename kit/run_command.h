// Running another program and replacing a file, the kit's only ties to the
// operating system beyond reading and writing files.
#pragma once

#include <string>
#include <vector>

// Runs arguments[0] (looked up on the search path) with the arguments and
// waits; its exit code, or -1 with why when it could not be started.
int runProgram(const std::vector<std::string> &arguments, std::string &why);

// Renames from over to; false with why.
bool replaceFile(const std::string &from, const std::string &to, std::string &why);
