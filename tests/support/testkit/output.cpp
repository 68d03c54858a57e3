// Output and argument helpers of testkit.
#include "kit_output.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "tool_win.h"

// Kept aside: start hides our standard handles from its child.
static HANDLE outputHandle;

// Formats results and writes them straight to one output handle. Short lines are built on the
// stack; a line of unknown length goes through a BigLine, which must be initialised, filled and
// then flushed, the flush also freeing its buffer. A handle set aside here wins over the standard
// one.
void keepOutputHandle(HANDLE handle)
{
    outputHandle = handle;
}

static void writeOut(const char *s, size_t n)
{
    HANDLE h = outputHandle ? outputHandle : GetStdHandle(STD_OUTPUT_HANDLE);
    // One write may take only part of the data, so the rest is sent in further writes.
    while (n > 0) {
        DWORD written = 0;
        if (!WriteFile(h, s, (DWORD)n, &written, NULL) || written == 0)
            return;
        s += written;
        n -= written;
    }
}

void printLine(const char *format, ...)
{
    char line[LINE_CAP];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line - 1, format, args);
    va_end(args);
    // A text that was cut holds 8190 characters, which leaves room for the newline.
    if (n < 0 || (size_t)n >= sizeof line - 1)
        n = (int)strlen(line);
    line[n++] = '\n';
    writeOut(line, (size_t)n);
}

bool bigLineInit(BigLine *b, size_t payload)
{
    // Four output bytes for each payload byte, plus a fixed share for keys, separators and the
    // newline: 100 bytes get 400 + 8192.
    size_t cap = payload * 4 + LINE_CAP;
    b->buffer = (char *)allocBytes(cap);
    if (!b->buffer)
        return false;
    outInit(&b->out, b->buffer, cap);
    return true;
}

void bigLineFlush(BigLine *b)
{
    outChar(&b->out, '\n');
    writeOut(b->out.text, b->out.length);
    freeBytes(b->buffer);
    b->buffer = NULL;
}

int usage(const char *text)
{
    printLine("usage: testkit %s", text);
    return RC_FAILURE;
}

int failure(const char *what)
{
    printLine("error=%s\tcode=%lu", what, GetLastError());
    return RC_FAILURE;
}

bool copyBounded(char *dst, size_t cap, const char *src)
{
    size_t n = strlen(src);
    if (n >= cap)
        return false;
    memcpy(dst, src, n + 1);
    return true;
}

bool readNumber(const char *s, unsigned long *value)
{
    return s && parseUnsigned(s, value);
}
void printEscapedField(const char *key, const char *text, size_t length)
{
    BigLine line;
    if (!bigLineInit(&line, length + strlen(key)))
        return;
    outText(&line.out, key);
    outChar(&line.out, '=');
    outEscaped(&line.out, text, length);
    bigLineFlush(&line);
}
