// The launcher's own paths for the A functions. The system names them in
// UTF-16; a folder outside the active code page (Ява on a Western system)
// reaches the A functions through its short form.
#pragma once

#include <windows.h>

#include <stddef.h>

// out (cap bytes) receives path (wide, terminated) as chooseAnsiPath picks
// it. *exact is false when the text names no file (no short form in the
// code page). False (and out empty) when it does not fit.
bool ansiPathOf(const WCHAR *path, char *out, size_t cap, bool *exact);
