/*
 * Starts a file chooser with launch and collects what it prints, either blocking in runModal or
 * through the run loop in start and onReadable. Either way the pipe is read to end of file, then
 * the child is waited for. Paths are parsed only when the child exited with code 0; any other
 * ending gives an empty list, as when the user cancels. An asynchronous runner owns the pid, the
 * descriptor and the run-loop registration, and its destructor undoes whichever of them it still
 * holds.
 */
#include "gui/toolkit/x11/FileDialogRunner.h"

#include "gui/toolkit/x11/ChildProcess.h"
#include "gui/toolkit/x11/FileDialog.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace bf {

bool FileDialogRunner::launch(const FileSelectorRequest& request, pid_t& pid, int& fd)
{
    // zenity is preferred. kdialog is used only when zenity is not found.
    FileDialogTool tool = FileDialogTool::kZenity;
    std::string program = findProgram("zenity");
    if (program.empty()) {
        program = findProgram("kdialog");
        tool = FileDialogTool::kKdialog;
    }
    if (program.empty())
        return false;
    SpawnedProcess process;
    if (!spawnWithOutput(fileDialogArguments(tool, program, request), process))
        return false;
    pid = process.pid;
    fd = process.stdoutFd;
    return true;
}

bool FileDialogRunner::runModal(const FileSelectorRequest& request, std::vector<std::string>& paths,
                                const std::function<void()>& pump)
{
    pid_t pid = -1;
    int fd = -1;
    if (!launch(request, pid, fd))
        return false;
    std::string output;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // The 50 ms timeout keeps calls to `pump` coming while the chooser prints nothing.
        const int ready = poll(&p, 1, 50);
        if (ready > 0) {
            // Blocking read: poll said there is data or the end.
            char buffer[4096];
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0)
                output.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        } else if (ready < 0 && errno != EINTR) {
            // Any poll failure other than an interruption ends the loop; the pipe is then closed
            // and the child collected as usual.
            break;
        }
        if (pump)
            pump();
    }
    close(fd);
    // Still returns true when the chooser was cancelled or failed, because it was shown; only the
    // paths are empty.
    const int code = waitForExit(pid);
    paths = code == 0 ? parseFileDialogOutput(output) : std::vector<std::string>();
    return true;
}

std::unique_ptr<FileDialogRunner> FileDialogRunner::start(const FileSelectorRequest& request,
                                                          IPlatformRunLoop* loop, Done done)
{
    if (loop == nullptr)
        return nullptr;
    std::unique_ptr<FileDialogRunner> runner(new FileDialogRunner);
    // On failure the runner holds no pid or descriptor, so its destructor does nothing.
    if (!launch(request, runner->pid_, runner->fd_))
        return nullptr;
    runner->loop_ = loop;
    runner->done_ = std::move(done);
    FileDialogRunner* self = runner.get();
    // The callback keeps a raw pointer. The destructor removes the registration, so the callback
    // cannot run after the runner is gone.
    runner->fdId_ = loop->addFileDescriptor(runner->fd_, [self] { self->onReadable(); });
    if (runner->fdId_ == 0)
        return nullptr;  // the destructor ends the chooser
    return runner;
}

void FileDialogRunner::onReadable()
{
    if (pid_ < 0)
        return;
    char buffer[4096];
    // One read per readiness notice. Partial output is kept and the runner waits for the next
    // notice.
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
        output_.append(buffer, static_cast<size_t>(n));
        return;
    }
    if (n < 0 && errno == EINTR)
        return;
    // End of file or a real error: stop watching, close the pipe and collect the child.
    loop_->remove(fdId_);
    fdId_ = 0;
    close(fd_);
    fd_ = -1;
    const int code = waitForExit(pid_);
    pid_ = -1;
    // The callback is moved into a local before it runs, so the runner no longer holds it during
    // or after the call.
    Done done = std::move(done_);
    if (done)
        done(code == 0 ? parseFileDialogOutput(output_) : std::vector<std::string>());
}

// The registration is removed before the descriptor closes, so the loop never watches a closed
// descriptor.
FileDialogRunner::~FileDialogRunner()
{
    if (fdId_ != 0 && loop_ != nullptr)
        loop_->remove(fdId_);
    if (fd_ >= 0)
        close(fd_);
    if (pid_ > 0)
        stopChild(pid_);
}

}  // namespace bf
