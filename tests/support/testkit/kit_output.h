// What every testkit command shares: results as key=value lines on stdout,
// usage errors and failures with exit code 2.
#pragma once

#include <windows.h>

#include <stddef.h>
#include <stdio.h> // __MINGW_PRINTF_FORMAT

#include "tool_text.h"

enum { LINE_CAP = 8192, PATH_CAP = 4096 };
enum { RC_OK = 0, RC_NOT_FOUND = 1, RC_FAILURE = 2 };

// start hides our standard handles from its child; results still go here.
void keepOutputHandle(HANDLE handle);

void printLine(const char *format, ...) __attribute__((format(__MINGW_PRINTF_FORMAT, 1, 2)));

// A line whose length is only known at run time (window texts, registry
// data): sized for the worst case of escaping or hex, written in one go.
struct BigLine {
    char *buffer;
    Out out;
};

bool bigLineInit(BigLine *b, size_t payload);
void bigLineFlush(BigLine *b);
// key=<text escaped> as one line.
void printEscapedField(const char *key, const char *text, size_t length);

// Print the usage line or the failure (with GetLastError) and return RC_FAILURE.
int usage(const char *text);
int failure(const char *what);

bool copyBounded(char *dst, size_t cap, const char *src);
// False for a missing (null) or malformed number.
bool readNumber(const char *s, unsigned long *value);
