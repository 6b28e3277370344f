#pragma once
// An Xvfb server of a test's own on a free display number, and small helpers for programs the
// window tests run (xdotool). Tests skip when Xvfb is not installed.
#include "gui/toolkit/x11/ChildProcess.h"

#include <cairo.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bf::test {

class XvfbServer
{
public:
    ~XvfbServer() { stop(); }

    // Starts the server and points $DISPLAY at it; false (with the reason) when it cannot.
    bool start(std::string& why)
    {
        const std::string program = findProgram("Xvfb");
        if (program.empty()) {
            why = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe";
            return false;
        }
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> args{program,        "-displayfd", fd,    "-screen", "0",
                                      "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int error =
            posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (error != 0) {
            close(fds[0]);
            pid_ = -1;
            why = "Xvfb did not start";
            return false;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            why = "Xvfb gave no display number";
            stop();
            return false;
        }
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Runs a program (looked up in $PATH) to its end: its exit code, or -1.
inline int runProgram(const std::vector<std::string>& args)
{
    SpawnedProcess process;
    if (!spawnWithOutput(args, process))
        return -1;
    char buffer[256];
    while (read(process.stdoutFd, buffer, sizeof buffer) > 0) {
    }
    close(process.stdoutFd);
    return waitForExit(process.pid);
}

inline bool haveProgram(const char* name)
{
    return !findProgram(name).empty();
}

}  // namespace bf::test
