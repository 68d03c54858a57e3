// The commands of testkit, one row each: the name on its command line and
// the function (in a file of its own) that runs it with the arguments after
// the name. A new command is a new file and a row here.
// clang-format off
TESTKIT_COMMAND("start",      cmdStart)
TESTKIT_COMMAND("dialog",     cmdDialog)
TESTKIT_COMMAND("windows",    cmdWindows)
TESTKIT_COMMAND("window",     cmdWindowState)
TESTKIT_COMMAND("capture",    cmdCapture)
TESTKIT_COMMAND("reg",        cmdReg)
TESTKIT_COMMAND("setres",     cmdSetres)
TESTKIT_COMMAND("loadstring", cmdLoadString)
TESTKIT_COMMAND("procs",      cmdProcs)
TESTKIT_COMMAND("killunder",  cmdKillUnder)
TESTKIT_COMMAND("args",       cmdArgs)
TESTKIT_COMMAND("env",        cmdEnv)
TESTKIT_COMMAND("ping",       cmdPing)
TESTKIT_COMMAND("cover",      cmdCover)
TESTKIT_COMMAND("screenchange", cmdScreenChange)
TESTKIT_COMMAND("watchfolder", cmdWatchFolder)
TESTKIT_COMMAND("post",       cmdPost)
TESTKIT_COMMAND("pending",    cmdPending)
TESTKIT_COMMAND("instance",   cmdInstance)
TESTKIT_COMMAND("shortpath",  cmdShortPath)
// clang-format on
