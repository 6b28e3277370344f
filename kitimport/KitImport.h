#pragma once
// Importing a Hydrogen drum kit: reading it and proposing its piece map (prepareImport), then
// writing its content file into a kit folder (runImport), where the kit list finds it.
//
// Recordings that cannot be read are left out with a warning naming the file and the cause;
// the rest of the kit is imported. Nothing is written outside the kit folder, and no existing
// file is replaced: the content file is written under a temporary name and takes the first
// free name "<kit name>.bfg", "<kit name> (2).bfg", ... only when complete, so that several
// imports may run at once and a kit in use is never touched.
//
// Thread: any but RT (file I/O, allocation, worker threads); one import per call.
#include "kitimport/ContentBuilder.h"
#include "kitimport/HydrogenKit.h"
#include "kitimport/KitProposal.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bf::kitimport {

// Removes the folder an archive was extracted into when the last plan holding it goes.
class ScratchFolder
{
public:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

struct ImportPlan
{
    HydrogenKit kit;     // instruments numbered (numberInstruments), unreadable recordings left out
    PieceChoice choice;  // proposed; the caller may change it
    std::vector<std::string> warnings;         // one per recording, instrument or entry left out
    std::shared_ptr<ScratchFolder> extracted;  // an archive's files, while the plan lives
};

// Reads the kit in `folder` (its drumkit.xml) and checks the header of every recording.
// False with a message when the kit cannot be read or has no readable recording.
bool prepareImport(const std::string& folder, ImportPlan& plan, std::string& error);

// The same for a kit folder or a .h2drumkit archive at `path`; an archive is extracted into a
// hidden temporary folder inside `kitFolder` (created when missing), never elsewhere.
bool prepareImport(const std::string& path, const std::string& kitFolder, ImportPlan& plan,
                   std::string& error);

struct ImportOptions
{
    std::string name;                      // the kit's name; "" = the Hydrogen kit's
    std::string kitFolder;                 // where the content file goes (created when missing)
    unsigned threads = 0;                  // 0 = one per processor
    std::function<void(double)> progress;  // 0..1, from the building threads
    const std::atomic<bool>* cancel = nullptr;
};

struct ImportResult
{
    std::string path;  // the content file written
    std::string name;  // the kit's name in it
    BuildReport report;
    std::vector<std::string> warnings;  // the plan's and the build's
};

// Writes the content file of `plan` with its choice. False with a message naming the file
// and the cause (an existing file is then left as it was, and no temporary file remains).
bool runImport(const ImportPlan& plan, const ImportOptions& options, ImportResult& result,
               std::string& error);

// A file name (without extension) made from a kit name: characters that file systems refuse
// become '_', ends are trimmed, length is bounded, names the system reserves are avoided.
std::string kitFileStem(const std::string& name);

}  // namespace bf::kitimport
