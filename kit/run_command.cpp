#include "run_command.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>

// One argument as the C runtime's parser reads it back: quoted when it has
// a blank or a quote, backslashes doubled only before a quote.
static void appendQuoted(std::string &line, const std::string &argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            backslashes++;
            continue;
        }
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

int runProgram(const std::vector<std::string> &arguments, std::string &why)
{
    std::string line;
    for (const std::string &a : arguments) {
        if (!line.empty())
            line += ' ';
        appendQuoted(line, a);
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION created = {};
    if (!CreateProcessA(0, &line[0], 0, 0, TRUE, 0, 0, 0, &startup, &created)) {
        why = "cannot start " + arguments[0] + " (error " + std::to_string(GetLastError()) + ")";
        return -1;
    }
    CloseHandle(created.hThread);
    WaitForSingleObject(created.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(created.hProcess, &code);
    CloseHandle(created.hProcess);
    return (int)code;
}

#else
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

int runProgram(const std::vector<std::string> &arguments, std::string &why)
{
    std::vector<char *> argv;
    for (const std::string &a : arguments)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child;
    int error = posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        why = "cannot start " + arguments[0] + ": " + strerror(error);
        return -1;
    }
    int status;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            why = "cannot wait for " + arguments[0] + ": " + strerror(errno);
            return -1;
        }
    }
    if (WIFSIGNALED(status)) {
        why = arguments[0] + " was ended by signal " + std::to_string(WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

#endif
