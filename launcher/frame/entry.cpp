// The process's entry point. The launcher needs nothing of the C runtime's
// start-up code (no parsed arguments, no constructors of globals, no
// thread-local data, no stdio; msvcrt.dll readies its heap itself), and
// leaving it out takes about 10 KiB off every launcher.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int);

extern "C" void WINAPI launcherStart()
{
    // WinMain reads the show command from the start-up information itself.
    ExitProcess((UINT)WinMain(GetModuleHandleA(0), 0, GetCommandLineA(), SW_SHOWDEFAULT));
}
