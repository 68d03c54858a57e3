// Finding, printing and closing top-level windows: the dialog and windows
// commands, and start, which answers the dialogs of the program it started.
#pragma once

#include <windows.h>

#include <stddef.h>

#include "tool_text.h"

struct WindowFilter {
    DWORD pid;             // 0: any
    const char *className; // null: any
    bool visibleOnly;
    HWND found;
};

bool windowMatches(HWND hwnd, const WindowFilter *filter);
// Polls until a window matches, the watched process ends or time runs out.
HWND waitForWindow(WindowFilter *filter, HANDLE process, DWORD timeoutMs);
void outRect(Out *o, const RECT *r);
// The window's text (free with freeBytes), or null.
char *windowText(HWND hwnd, size_t *length);

// ok clicks the first button (Yes in a Yes/No box); yes and no the button
// of that answer.
enum CloseHow {
    CLOSE_NONE,
    CLOSE_OK,
    CLOSE_ESCAPE,
    CLOSE_CANCEL,
    CLOSE_CLOSEBOX,
    CLOSE_NO,
    CLOSE_YES
};

bool parseCloseHow(const char *s, CloseHow *how);
// Prints one dialog and closes it; prints "none" when none came.
bool handleDialog(DWORD pid, HANDLE process, const char *className, CloseHow how, DWORD timeoutMs);

// For the start of a program: visible_at= when a visible window of that
// class is first seen, painted_at= when its area on screen first holds more
// than one colour (file times); nothing for what did not happen in time.
void reportWindowShown(DWORD pid, HANDLE process, const char *className, DWORD timeoutMs);
