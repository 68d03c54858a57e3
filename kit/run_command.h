// Running another program: the signing tool the user names.
#pragma once

#include <string>
#include <vector>

// Runs arguments[0] (looked up on the search path) with the arguments and
// waits; its exit code, or -1 with why when it could not be started.
int runProgram(const std::vector<std::string> &arguments, std::string &why);
