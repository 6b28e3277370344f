// The file selector: requests, modal and asynchronous ends, the desktop choosers' command
// lines, and a real chooser process (a stand-in script named zenity on PATH).
#include "PollRunLoop.h"
#include "ToolkitSupport.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/x11/FileDialog.h"
#include "gui/toolkit/x11/FileDialogRunner.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bf::test {
namespace {

using Strings = std::vector<std::string>;

// Builds a configured save-mapping selector, or returns null when create fails, which lets callers
// ASSERT on it.
CNewFileSelector* mappingSelector(CFrame* frame, CNewFileSelector::Style style)
{
    CNewFileSelector* selector = CNewFileSelector::create(frame, style);
    if (selector == nullptr)
        return nullptr;
    selector->setTitle("save midi mapping");
    // The default extension also lands in the request's extension list; the modal test checks it
    // appears there once.
    selector->setDefaultExtension(CFileExtension("midi mapping", "BFGmap"));
    selector->setInitialDirectory("/home/user/Boomforge");
    selector->setAllowMultiFileSelection(false);
    return selector;
}

TEST(FileSelector, ModalRunReturnsTheChosenFiles)
{
    HeadlessWindow window;
    window.host->setFileSelectorHandler([](const FileSelectorRequest& r, Strings& paths) {
        // Answers with the initial directory, "/kit." and the default extension, so the expected
        // path follows from mappingSelector's settings.
        paths = {r.initialDirectory + "/kit." + r.defaultExtension};
        return true;
    });
    auto selector = owned(mappingSelector(window.frame, CNewFileSelector::kSelectSaveFile));
    ASSERT_TRUE(selector);
    ASSERT_TRUE(selector->runModal());
    ASSERT_EQ(selector->getNumSelectedFiles(), 1u);
    EXPECT_STREQ(selector->getSelectedFile(0), "/home/user/Boomforge/kit.BFGmap");
    // An index past the chosen files gives null.
    EXPECT_EQ(selector->getSelectedFile(1), nullptr);

    // The headless host keeps every request it saw; at(0) throws if none arrived.
    const FileSelectorRequest& request = window.host->fileSelectorRequests().at(0);
    EXPECT_EQ(request.style, FileSelectorRequest::kSelectSaveFile);
    EXPECT_EQ(request.title, "save midi mapping");
    ASSERT_EQ(request.extensions.size(), 1u);  // the default extension is listed once
    EXPECT_EQ(request.extensions[0].getDescription(), "midi mapping");
}

TEST(FileSelector, AsynchronousRunNotifiesTheDelegateWithTheEndMessage)
{
    class Delegate : public CBaseObject
    {
    public:
        CMessageResult notify(CBaseObject* sender, IdStringPtr message) override
        {
            messages.push_back(message);
            // Only selectors notify this delegate, so the cast is sound in this test.
            auto* selector = static_cast<CNewFileSelector*>(sender);
            // Read during the notification, so it shows the files chosen at the end.
            files = selector->getNumSelectedFiles();
            return kMessageNotified;
        }
        std::vector<std::string> messages;
        uint32_t files = 0;
    };
    HeadlessWindow window;
    window.host->setFileSelectorHandler([](const FileSelectorRequest&, Strings& paths) {
        paths = {"/a.BFGmap"};
        return true;
    });
    auto delegate = makeOwned<Delegate>();
    {
        auto selector = owned(mappingSelector(window.frame, CNewFileSelector::kSelectFile));
        // run() returns at once; the delegate hears nothing until host time advances.
        ASSERT_TRUE(selector->run(delegate.get()));
    }  // the caller lets go; the selector lives until it ends
    EXPECT_TRUE(delegate->messages.empty());
    // One time step lets the host finish the pending selection and send the end message.
    window.host->advanceTime(1);
    EXPECT_EQ(delegate->messages, Strings{"CNewFileSelector Select End Message"});
    EXPECT_EQ(delegate->files, 1u);
}

TEST(FileSelector, FailsWithoutAnOpenFrameOrAChooser)
{
    EXPECT_EQ(CNewFileSelector::create(nullptr), nullptr);
    HeadlessWindow window;
    auto selector = owned(CNewFileSelector::create(window.frame));
    // Without a handler set, the headless host cannot choose, so runModal fails and no files are
    // selected.
    EXPECT_FALSE(selector->runModal());  // the headless frame has no chooser by default
    EXPECT_EQ(selector->getNumSelectedFiles(), 0u);
}

struct ArgumentCase
{
    FileDialogTool tool;
    FileSelectorRequest::Style style;
    bool multiple;
    // The full argument vector, starting with the tool path passed in.
    Strings expected;
};

class ChooserArguments : public ::testing::TestWithParam<ArgumentCase>
{};

// Every case uses the same request apart from style and multiple; the title and directory contain
// spaces and must stay single elements.
TEST_P(ChooserArguments, AreBuiltAsAnArgumentVector)
{
    FileSelectorRequest request;
    request.style = GetParam().style;
    request.title = "load midi mapping";
    request.initialDirectory = "/home/u/my maps";
    request.defaultSaveName = "new.BFGmap";
    request.extensions = {CFileExtension("midi mapping", "BFGmap")};
    request.allowMultiple = GetParam().multiple;
    EXPECT_EQ(fileDialogArguments(GetParam().tool, "/usr/bin/tool", request), GetParam().expected);
}

// zenity takes each option as one "--name=value" element and gets no filter for directories;
// kdialog takes the title and its value as two elements, puts the filter as "*.ext|description",
// and appends the multiple-selection flags last. A save request names the directory plus the
// default save name; the others end the directory with a slash.
INSTANTIATE_TEST_SUITE_P(
    ZenityAndKdialog, ChooserArguments,
    ::testing::Values(
        ArgumentCase{FileDialogTool::kZenity,
                     FileSelectorRequest::kSelectFile,
                     false,
                     {"/usr/bin/tool", "--file-selection", "--title=load midi mapping",
                      "--filename=/home/u/my maps/", "--file-filter=midi mapping | *.BFGmap"}},
        ArgumentCase{FileDialogTool::kZenity,
                     FileSelectorRequest::kSelectSaveFile,
                     false,
                     {"/usr/bin/tool", "--file-selection", "--title=load midi mapping", "--save",
                      "--confirm-overwrite", "--filename=/home/u/my maps/new.BFGmap",
                      "--file-filter=midi mapping | *.BFGmap"}},
        ArgumentCase{FileDialogTool::kZenity,
                     FileSelectorRequest::kSelectFile,
                     true,
                     {"/usr/bin/tool", "--file-selection", "--title=load midi mapping",
                      "--multiple", "--separator=\n", "--filename=/home/u/my maps/",
                      "--file-filter=midi mapping | *.BFGmap"}},
        ArgumentCase{FileDialogTool::kZenity,
                     FileSelectorRequest::kSelectDirectory,
                     false,
                     {"/usr/bin/tool", "--file-selection", "--title=load midi mapping",
                      "--directory", "--filename=/home/u/my maps/"}},
        ArgumentCase{FileDialogTool::kKdialog,
                     FileSelectorRequest::kSelectFile,
                     false,
                     {"/usr/bin/tool", "--title", "load midi mapping", "--getopenfilename",
                      "/home/u/my maps/", "*.BFGmap|midi mapping"}},
        ArgumentCase{FileDialogTool::kKdialog,
                     FileSelectorRequest::kSelectSaveFile,
                     false,
                     {"/usr/bin/tool", "--title", "load midi mapping", "--getsavefilename",
                      "/home/u/my maps/new.BFGmap", "*.BFGmap|midi mapping"}},
        ArgumentCase{
            FileDialogTool::kKdialog,
            FileSelectorRequest::kSelectFile,
            true,
            {"/usr/bin/tool", "--title", "load midi mapping", "--getopenfilename",
             "/home/u/my maps/", "*.BFGmap|midi mapping", "--multiple", "--separate-output"}}));

TEST(ChooserOutput, OneNonEmptyLinePerPath)
{
    // Spaces inside a line stay part of the path.
    EXPECT_EQ(parseFileDialogOutput("/a b/c.BFGmap\n"), Strings{"/a b/c.BFGmap"});
    // A carriage return before the newline is dropped, and so is the empty line between.
    EXPECT_EQ(parseFileDialogOutput("/x\r\n\n/y"), (Strings{"/x", "/y"}));
    EXPECT_TRUE(parseFileDialogOutput("").empty());
}

// A stand-in "zenity" on PATH that records its arguments and answers with a path.
class FakeChooser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Naming the folder by process id and test name keeps concurrent runs and tests apart.
        dir = std::filesystem::temp_directory_path() /
              ("bf-chooser-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        // Putting the folder first on PATH makes its zenity script win over any installed one.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override
    {
        // Restores PATH before deleting the folder it pointed to.
        setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    void writeChooser(const std::string& answer, int exitCode)
    {
        // The script writes each argument on its own line into "args", prints `answer` and exits
        // with `exitCode`. The answer sits in single quotes, so it must not contain one.
        const std::string script =
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
            (dir / "args").string() + "\"\nprintf '%s\\n' '" + answer + "'\nexit " +
            std::to_string(exitCode) + "\n";
        std::ofstream(dir / "zenity") << script;
        // Without the executable bit the runner could not start the script.
        chmod((dir / "zenity").c_str(), 0755);
    }
    Strings recordedArguments() const
    {
        Strings lines;
        std::ifstream in(dir / "args");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir;
    std::string oldPath;
};

TEST_F(FakeChooser, ModalRunStartsTheToolWithoutAShell)
{
    // Exit code 0 plus a printed path stands for the user choosing that file.
    writeChooser("/home/u/a kit.BFGmap", 0);
    FileSelectorRequest request;
    request.title = "load; rm -rf *";  // arrives as one argument, never interpreted
    Strings paths;
    int pumps = 0;
    // The pump callback is handed in, but its count is not checked.
    ASSERT_TRUE(FileDialogRunner::runModal(request, paths, [&] { ++pumps; }));
    EXPECT_EQ(paths, Strings{"/home/u/a kit.BFGmap"});
    // An empty initial directory adds no filename argument, so only the mode and the title arrive,
    // the title intact with its shell characters.
    EXPECT_EQ(recordedArguments(), (Strings{"--file-selection", "--title=load; rm -rf *"}));
}

TEST_F(FakeChooser, CancelGivesNoPaths)
{
    // Exit code 1 means cancel, so the printed path is ignored.
    writeChooser("/ignored", 1);
    Strings paths{"stale"};
    // runModal still succeeds because the tool ran; the cancel shows only as an empty result, and
    // even the stale entry is cleared.
    ASSERT_TRUE(FileDialogRunner::runModal(FileSelectorRequest(), paths, nullptr));
    EXPECT_TRUE(paths.empty());
}

TEST_F(FakeChooser, AsynchronousRunEndsThroughTheRunLoop)
{
    writeChooser("/chosen.BFGmap", 0);
    PollRunLoop loop;
    Strings paths;
    bool done = false;
    auto runner = FileDialogRunner::start(FileSelectorRequest(), &loop, [&](Strings p) {
        paths = std::move(p);
        done = true;
    });
    ASSERT_TRUE(runner);
    // Pumps the loop for up to 5000 until the completion callback has set `done`.
    EXPECT_TRUE(loop.runFor(5000, [&] { return done; }));
    EXPECT_EQ(paths, Strings{"/chosen.BFGmap"});
    EXPECT_TRUE(runner->finished());
    // Once finished, the runner leaves nothing registered on the loop.
    EXPECT_EQ(loop.size(), 0u);
}

TEST_F(FakeChooser, NoChooserOnThePathFails)
{
    // The folder holds only "args" at most, so neither chooser is found and runModal fails.
    setenv("PATH", dir.c_str(), 1);  // empty folder: neither zenity nor kdialog
    Strings paths;
    EXPECT_FALSE(FileDialogRunner::runModal(FileSelectorRequest(), paths, nullptr));
}

}  // namespace
}  // namespace bf::test
