// The drop-target program (xdnd_drop_target) run by a test, and reading what it received.
#pragma once

#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/x11/ChildProcess.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace bf::test {

using Clock = std::chrono::steady_clock;

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The path of a "file://" URI (percent escapes decoded); empty for anything else.
inline std::string pathOfUri(const std::string& uri)
{
    return pathOfFileUri(uri);
}

// The drop-target program, started on the test's display.
class DropTarget
{
public:
    DropTarget(const std::string& mode, int x, int y, std::string output)
        : output_(std::move(output))
    {
        started_ = spawnWithOutput(
            {BF_XDND_DROP_TARGET, mode, std::to_string(x), std::to_string(y), output_}, process_);
        if (started_)
            close(process_.stdoutFd);
    }
    ~DropTarget()
    {
        if (started_ && !exited_)
            stopChild(process_.pid);
    }
    bool waitReady() const
    {
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < end) {
            if (readText(output_).rfind("ready\n", 0) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The program's exit code once it has ended by itself (it ends after a drop).
    int wait()
    {
        exited_ = true;
        return waitForExit(process_.pid);
    }
    std::string output() const { return readText(output_); }
    // The value of the line starting with `key` and a space ("" when there is none).
    std::string line(const std::string& key) const
    {
        const std::string text = output();
        const size_t at = text.find(key + " ");
        if (at == std::string::npos)
            return {};
        const size_t start = at + key.size() + 1;
        return text.substr(start, text.find('\n', start) - start);
    }

private:
    std::string output_;
    SpawnedProcess process_;
    bool started_ = false;
    bool exited_ = false;
};

}  // namespace bf::test
