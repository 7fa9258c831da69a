// DevInput as the control tool's agent: one process that stays in the device and runs the
// tool's commands as they come, so that a look or a tap does not start a program each time
// (under Wine a quarter of a second of processor time, on a machine the checks share).
#pragma once
#include <windows.h>

// A command with DevInput's arguments (argv[0] the program); its exit code.
using CommandRunner = int (*)(int argc, LPWSTR* argv);

// Serves requests in FOLDER until the process is ended. A request NAME.cmd holds the
// arguments in UTF-8, each ended by a NUL, and is given that name only once it is whole.
// The agent takes it, runs it with standard output and error going to NAME.out and
// NAME.err, then writes the exit code to NAME.rc, last and whole: a caller waits for
// NAME.rc alone. Returns 1 when FOLDER is not there.
int Serve(const wchar_t* folder, CommandRunner run);
