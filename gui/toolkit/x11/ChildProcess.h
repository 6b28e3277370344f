#pragma once
// Starting helper programs (file choosers, the desktop's URL opener) from an argument vector,
// never through a shell. No threads are started. Thread: MT.
#include <string>
#include <sys/types.h>
#include <vector>

namespace bf {

// The full path of `name` found in $PATH (or `name` itself when it holds a slash and is
// executable); empty when there is none.
std::string findProgram(const std::string& name);

struct SpawnedProcess
{
    pid_t pid = -1;
    int stdoutFd = -1;  // read end of the child's standard output (close-on-exec)
};

// Starts argv[0] (looked up in $PATH) with standard input from /dev/null and standard output
// on a pipe. False when it could not be started.
bool spawnWithOutput(const std::vector<std::string>& argv, SpawnedProcess& process);

// Starts argv[0] without waiting for it. It runs detached in a session of its own (through
// setsid --fork, so nothing is left for this process to collect); without setsid its exit
// status is collected by later calls.
bool spawnDetached(const std::vector<std::string>& argv);

// Waits for the child to end: its exit code, or -1 when it did not exit normally.
int waitForExit(pid_t pid);

// Ends a child that is still running (SIGTERM) and collects it.
void stopChild(pid_t pid);

}  // namespace bf
