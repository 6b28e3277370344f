// viewhost on an Xvfb of the test's own: the plug-in's view opens in a real X11 window at the
// editor size, a click from the X server reaches a control, screenshots show the window, and
// opening and closing the view repeatedly leaves nothing behind (valgrind, when installed).
#include "XvfbServer.h"

#include <cairo.h>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace bf::test {
namespace {

using Lines = std::vector<std::string>;

// A running viewhost whose output is read line by line.
class Viewhost
{
public:
    explicit Viewhost(std::vector<std::string> args) { started_ = spawnWithOutput(args, process_); }
    ~Viewhost() { finish(); }

    bool started() const { return started_; }
    // Reads output until a line starts with `prefix` (true) or the output ends (false).
    bool waitFor(const std::string& prefix, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        size_t seen = 0;
        while (std::chrono::steady_clock::now() < end) {
            for (; seen < lines.size(); ++seen) {
                if (lines[seen].rfind(prefix, 0) == 0)
                    return true;
            }
            if (!readSome(100))
                return false;
        }
        return false;
    }
    // Reads to the end and returns the exit code.
    int finish()
    {
        if (!started_)
            return -1;
        while (readSome(1000)) {
        }
        close(process_.stdoutFd);
        code_ = waitForExit(process_.pid);
        started_ = false;
        return code_;
    }
    bool has(const std::string& prefix) const
    {
        for (const std::string& line : lines) {
            if (line.rfind(prefix, 0) == 0)
                return true;
        }
        return false;
    }
    int code() const { return code_; }

    Lines lines;

private:
    bool readSome(int timeoutMs)
    {
        pollfd p{process_.stdoutFd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0)
            return true;  // nothing yet
        char buffer[1024];
        const ssize_t n = read(process_.stdoutFd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(n));
        size_t newline;
        while ((newline = pending_.find('\n')) != std::string::npos) {
            lines.push_back(pending_.substr(0, newline));
            pending_.erase(0, newline + 1);
        }
        return true;
    }

    SpawnedProcess process_;
    bool started_ = false;
    int code_ = -1;
    std::string pending_;
};

struct Picture
{
    explicit Picture(const std::string& path)
        : surface(cairo_image_surface_create_from_png(path.c_str()))
    {}
    ~Picture() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    uint32_t pixel(int x, int y) const
    {
        cairo_surface_flush(surface);
        const auto* row =
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xffffff;
    }
    // Pixels (on a 3-pixel grid) that differ from `other`'s.
    size_t differences(const Picture& other) const
    {
        size_t n = 0;
        for (int y = 0; y < cairo_image_surface_get_height(surface); y += 3)
            for (int x = 0; x < cairo_image_surface_get_width(surface); x += 3)
                n += pixel(x, y) != other.pixel(x, y) ? 1 : 0;
        return n;
    }
    size_t colours() const
    {
        std::set<uint32_t> seen;
        for (int y = 0; y < cairo_image_surface_get_height(surface); y += 3)
            for (int x = 0; x < cairo_image_surface_get_width(surface); x += 3)
                seen.insert(pixel(x, y));
        return seen.size();
    }
    cairo_surface_t* surface;
};

class ViewhostOnXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        if (!xvfb.start(why))
            GTEST_SKIP() << why;
        dir = std::filesystem::temp_directory_path() / ("bf-viewhost-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }

    // Opens the view, clicks the "?" area once the first screenshot is taken, and checks
    // that the window mapped at the editor size and the click changed what it shows.
    void openAndClick(const std::vector<std::string>& mode)
    {
        std::vector<std::string> args{BF_VIEWHOST};
        args.insert(args.end(), mode.begin(), mode.end());
        // A content notice (the build tree's bundle has no drum sounds) is closed first.
        for (const char* a : {"--click", "475,376"})
            args.emplace_back(a);
        for (const char* a : {"--screenshot", "", "--after", "600", "--screenshot", "", "--after",
                              "2000", "--quit-after", "2300"})
            args.emplace_back(a);
        args[mode.size() + 4] = file("before.png");
        args[mode.size() + 8] = file("after.png");
        Viewhost viewhost(args);
        ASSERT_TRUE(viewhost.started());
        ASSERT_TRUE(viewhost.waitFor("screenshot")) << ::testing::PrintToString(viewhost.lines);
        ASSERT_EQ(runProgram({"xdotool", "mousemove", "--sync", "920", "556", "click", "1"}), 0);
        const int code = viewhost.finish();
        if (code == 3)
            GTEST_SKIP() << "the controller has no editor view";
        EXPECT_EQ(code, 0) << ::testing::PrintToString(viewhost.lines);
        EXPECT_TRUE(viewhost.has("mapped 945x582")) << ::testing::PrintToString(viewhost.lines);
        EXPECT_TRUE(viewhost.has("cycle 1 closed, registrations 0"));

        Picture before(file("before.png"));
        Picture after(file("after.png"));
        ASSERT_TRUE(before.ok());
        ASSERT_TRUE(after.ok());
        EXPECT_GT(after.colours(), 2u);  // not blank
        // The about box opened: a good part of the window changed.
        EXPECT_GT(after.differences(before), 1000u);
        if (mode[0] == "--builtin") {
            EXPECT_TRUE(viewhost.has("controller beginEdit"));
        }
    }

    XvfbServer xvfb;
    std::filesystem::path dir;
};

TEST_F(ViewhostOnXvfb, BuiltinEditorOpensAndTakesAClick)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    openAndClick({"--builtin"});
}

TEST_F(ViewhostOnXvfb, TheBundlesViewOpensAndTakesAClick)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    openAndClick({"--bundle", BF_BUNDLE_PATH});
}

// The window takes int(945 × f) × int(582 × f) at every scale, and at 150 % a click of the X
// server at the scaled position of the kit page's mixer button reaches it.
TEST_F(ViewhostOnXvfb, EveryScaleSizesTheWindowAndClicksReachTheirControl)
{
    if (!haveProgram("xdotool"))
        GTEST_SKIP() << "xdotool is not installed";
    for (const int percent : {80, 125, 175, 200}) {
        Viewhost viewhost(
            {BF_VIEWHOST, "--builtin", "--scale", std::to_string(percent), "--quit-after", "500"});
        ASSERT_TRUE(viewhost.started());
        EXPECT_EQ(viewhost.finish(), 0);
        const std::string size =
            std::to_string(945 * percent / 100) + "x" + std::to_string(582 * percent / 100);
        EXPECT_TRUE(viewhost.has("mapped " + size)) << ::testing::PrintToString(viewhost.lines);
    }
    Viewhost viewhost({BF_VIEWHOST, "--builtin", "--scale", "150", "--page", "kit", "--screenshot",
                       file("kit.png"), "--after", "400", "--quit-after", "1200"});
    ASSERT_TRUE(viewhost.started());
    ASSERT_TRUE(viewhost.waitFor("screenshot")) << ::testing::PrintToString(viewhost.lines);
    // The mixer button's centre (391, 553) at 150 %.
    ASSERT_EQ(runProgram({"xdotool", "mousemove", "--sync", "586", "830", "click", "1"}), 0);
    EXPECT_EQ(viewhost.finish(), 0);
    EXPECT_TRUE(viewhost.has("mapped 1417x873")) << ::testing::PrintToString(viewhost.lines);
    EXPECT_TRUE(viewhost.has("controller setParameterNotify 55 1"))
        << ::testing::PrintToString(viewhost.lines);
}

// Under valgrind in plain builds; sanitizer builds check with LeakSanitizer instead.
TEST_F(ViewhostOnXvfb, ClosingAndReopeningTenTimesLeaksNothing)
{
    // Each time the mixer's kit button and then the settings button are clicked.
    std::vector<std::string> args{BF_VIEWHOST, "--builtin", "--page",       "mixer",
                                  "--click",   "50,556",    "--click",      "865,556",
                                  "--cycles",  "10",        "--quit-after", "700"};
#ifdef BF_SANITIZED
    setenv("LSAN_OPTIONS", "exitcode=99:suppressions=" BF_LSAN_SUPPRESSIONS, 1);
#else
    if (!haveProgram("valgrind"))
        GTEST_SKIP() << "valgrind is not installed";
    args.insert(args.begin(), {"valgrind", "--quiet", "--leak-check=full",
                               "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
                               "--error-exitcode=99", "--suppressions=" BF_VALGRIND_SUPPRESSIONS});
#endif
    Viewhost viewhost(args);
    ASSERT_TRUE(viewhost.started());
    EXPECT_EQ(viewhost.finish(), 0) << ::testing::PrintToString(viewhost.lines);
    for (int cycle = 1; cycle <= 10; ++cycle)
        EXPECT_TRUE(viewhost.has("cycle " + std::to_string(cycle) + " closed, registrations 0"));
    EXPECT_TRUE(viewhost.has("controller setParameterNotify 55 0"))
        << ::testing::PrintToString(viewhost.lines);
}

TEST_F(ViewhostOnXvfb, TheBundlesViewSurvivesFiveCycles)
{
    Viewhost viewhost(
        {BF_VIEWHOST, "--bundle", BF_BUNDLE_PATH, "--cycles", "5", "--quit-after", "300"});
    ASSERT_TRUE(viewhost.started());
    const int code = viewhost.finish();
    if (code == 3)
        GTEST_SKIP() << "the controller has no editor view";
    EXPECT_EQ(code, 0) << ::testing::PrintToString(viewhost.lines);
    for (int cycle = 1; cycle <= 5; ++cycle)
        EXPECT_TRUE(viewhost.has("cycle " + std::to_string(cycle) + " closed, registrations 0"));
}

}  // namespace
}  // namespace bf::test
