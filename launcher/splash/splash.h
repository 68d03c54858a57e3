// The splash window.
#pragma once

// Creates the window at the first non-zero command; 0 hides it (if any).
void showSplashWindow(int showCommand);

// Shows text as the status line at once; dropped when there is no window.
void setSplashStatus(const char *text);

// From now on a close of the splash (Alt+F4, the taskbar's close) only
// hides it, for a launcher that stays until Java ends and may show it again
// for the next Java; otherwise a close ends the start.
void hideSplashWhenClosed();
