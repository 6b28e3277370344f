#pragma once
// Runs the desktop's file chooser (zenity, else kdialog) as a child process and collects the
// chosen paths from its output. Thread: MT only.
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/RunLoop.h"

#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace bf {

class FileDialogRunner
{
public:
    using Done = std::function<void(std::vector<std::string>)>;

    // Shows the chooser and waits for it, calling `pump` about every 50 ms meanwhile (the
    // caller keeps its window painted). False when no chooser could be started.
    static bool runModal(const FileSelectorRequest& request, std::vector<std::string>& paths,
                         const std::function<void()>& pump);
    // Shows the chooser and returns; `done` runs on `loop` when it closes. Null when no
    // chooser could be started.
    static std::unique_ptr<FileDialogRunner> start(const FileSelectorRequest& request,
                                                   IPlatformRunLoop* loop, Done done);
    // Ends a chooser that is still open (its `done` is not called).
    ~FileDialogRunner();
    FileDialogRunner(const FileDialogRunner&) = delete;
    FileDialogRunner& operator=(const FileDialogRunner&) = delete;

    bool finished() const { return pid_ < 0; }

private:
    FileDialogRunner() = default;
    static bool launch(const FileSelectorRequest& request, pid_t& pid, int& fd);
    void onReadable();

    IPlatformRunLoop* loop_ = nullptr;
    uint64_t fdId_ = 0;
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string output_;
    Done done_;
};

}  // namespace bf
