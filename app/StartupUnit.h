#pragma once
// The start modes of the program by its first argument.
#include <string>

namespace app {

enum class TStartMode { Register, Unregister, ListFile, JobFile, Empty };

// Exact, case-sensitive comparisons: "register" or "x.tarvilexlist" are
// ordinary arguments that open nothing.
TStartMode StartModeOf(const std::string &argument);

// Runs the program after the application object exists (a QApplication,
// or for a job a QGuiApplication, under which no widget can be made);
// returns the exit status.
int RunProgram(const std::string &argument);

// An unattended job on the open list and the output runner alone: no window,
// no message box; what went wrong is logged and on standard error, and the
// exit status tells.
int RunJob(const std::string &jobPath);

}  // namespace app
