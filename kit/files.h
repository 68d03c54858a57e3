// The kit's files: reading, comparing and writing them so that no input is
// ever harmed. Paths are UTF-8 on every system; the Windows build turns
// them into UTF-16 for the wide file functions, so any script works.
#pragma once

#include <string>

#include "bytes.h"

// The whole file; false with the system's reason in why.
bool readFile(const std::string &path, Bytes &out, std::string *why = nullptr);

enum PathKind { PATH_MISSING, PATH_FILE, PATH_DIRECTORY, PATH_OTHER };
// What the path names, links followed.
PathKind pathKind(const std::string &path);

// Both exist and are one file, however they are reached (links, "..",
// another spelling).
bool sameFile(const std::string &a, const std::string &b);

// Writes data under a new, unique name in path's folder (created
// exclusively, never through an existing name) and then puts it in path's
// place in one step, so path is always either the old file or the whole new
// one. The temporary is removed when anything fails or the kit is
// interrupted (SIGINT, SIGTERM; Ctrl+C or closing the console on Windows).
// executable sets the executable bits where the system has them.
bool replaceFile(const std::string &path, const Bytes &data, bool executable, std::string &why);

// Creates path with data; false when it already exists (as anything, a
// dangling link too) or cannot be written, with the system's reason.
bool createNewFile(const std::string &path, const Bytes &data, std::string &why, bool &existed);

// Removes the file; false when it could not be removed (or was not there).
bool removeFile(const std::string &path);

// The folder part of a path ("" for a bare name) and the name part.
std::string folderOf(const std::string &path);
std::string fileNameOf(const std::string &path);
