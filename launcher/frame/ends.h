// The only way the launcher ends: each outcome carried out as
// frame/end_rules.h plans it.
#pragma once

#include "base/outcome.h"

// Runs the registered clean-ups the end calls for, shows what the plan
// shows, and ends the process. waitForJava: see planEnd.
[[noreturn]] void endLauncher(const Outcome &outcome, bool waitForJava);
