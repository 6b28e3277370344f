/*
 * Looks up programs on the search path and starts them with posix_spawn from an argument vector,
 * with standard input on /dev/null. spawnWithOutput gives the caller the child's pid and the read
 * end of a pipe on its standard output; the caller reads it and then collects the child with
 * waitForExit or stopChild. spawnDetached prefers setsid --fork and waits only for setsid itself.
 * Without setsid the pid goes into gPending, and the start of each later spawnDetached call reaps
 * those children without blocking, under gPendingMutex.
 */
#include "gui/toolkit/x11/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so that every child inherits this process's environment.
extern char** environ;

namespace bf {

namespace {

// S_ISREG rules out directories, which access(X_OK) alone would accept because search permission
// counts as execute.
bool isExecutable(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

// Children started without setsid, collected as they end.
std::mutex gPendingMutex;
std::vector<pid_t> gPending;

// WNOHANG keeps this from blocking. An entry leaves the list when its child was collected, or when
// ECHILD shows it is no longer a child to wait for. Children still running stay for the next call.
void collectEnded()
{
    std::lock_guard<std::mutex> lock(gPendingMutex);
    for (auto it = gPending.begin(); it != gPending.end();) {
        int status = 0;
        const pid_t result = waitpid(*it, &status, WNOHANG);
        if (result == *it || (result < 0 && errno == ECHILD))
            it = gPending.erase(it);
        else
            ++it;
    }
}

// The pointers point into the strings of `argv`, so `argv` must outlive the result. The trailing
// nullptr ends the vector as posix_spawn requires.
std::vector<char*> argvPointers(const std::vector<std::string>& argv)
{
    std::vector<char*> pointers;
    pointers.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string findProgram(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return isExecutable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    // When PATH is unset, a fixed list of directories is searched instead.
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const size_t end = rest.find(':');
        const std::string_view dir = rest.substr(0, end);
        // An empty element means the current directory: with PATH "/bin:", "/bin/name" is tried,
        // then "./name".
        std::string candidate(dir.empty() ? std::string_view(".") : dir);
        candidate.push_back('/');
        candidate.append(name);
        if (isExecutable(candidate))
            return candidate;
        // The last element has no ':' after it, so the search stops once it has been tried.
        if (end == std::string_view::npos)
            return {};
        rest.remove_prefix(end + 1);
    }
}

bool spawnWithOutput(const std::vector<std::string>& argv, SpawnedProcess& process)
{
    if (argv.empty())
        return false;
    const std::string program = findProgram(argv[0]);
    if (program.empty())
        return false;
    int fds[2];
    // Both ends are close-on-exec. The child gets its write end only through the dup2 onto
    // descriptor 1, and no other child started later inherits either end.
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    std::vector<char*> args = argvPointers(argv);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end is closed whether or not the spawn worked. After this, the reader
    // sees end of file once the child's copy is gone.
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        return false;
    }
    process.pid = pid;
    process.stdoutFd = fds[0];
    return true;
}

bool spawnDetached(const std::vector<std::string>& argv)
{
    collectEnded();
    // argv[0] is checked before setsid is put in front, so a missing program fails here and not
    // inside setsid.
    if (argv.empty() || findProgram(argv[0]).empty())
        return false;
    std::vector<std::string> command = argv;
    const std::string setsid = findProgram("setsid");
    if (!setsid.empty())
        command.insert(command.begin(), {setsid, "--fork"});
    const std::string program = findProgram(command[0]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args = argvPointers(command);
    pid_t pid = -1;
    // No redirection of standard output: the child writes to this process's standard output and
    // error.
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    if (!setsid.empty()) {
        // setsid forks the program and exits at once.
        return waitForExit(pid) == 0;
    }
    std::lock_guard<std::mutex> lock(gPendingMutex);
    gPending.push_back(pid);
    return true;
}

// Retries when a signal interrupts the wait. A failed wait and a death by signal both give -1.
int waitForExit(pid_t pid)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    if (result != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// A pid of 0 or below is refused, since kill would then signal a whole process group. A child that
// has already ended is only collected and gets no signal.
void stopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
        return;
    kill(pid, SIGTERM);
    waitForExit(pid);
}

}  // namespace bf
