// Runs the generator itself: identical bytes on every run, no time stamps in the PNGs, and
// a clear error with nothing written when a font, the translation table or Cairo fails.
#include "tests/tools/artgen/ArtgenTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace bf::artgen::test {
namespace {

namespace fs = std::filesystem;

// The generator's exit code, or -1 when it did not exit normally, along with everything it wrote
// to standard error.
struct RunResult
{
    int status = -1;
    std::string errors;
};

class GeneratorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X characters in place, so the pattern must be a writable array
        // and temp_ is read from it afterwards.
        char pattern[] = "/tmp/artgen-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        temp_ = pattern;
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing during teardown.
        fs::remove_all(temp_, ec);
    }

    // Runs artgen with the given extra arguments (an output folder under the temp folder).
    RunResult run(const std::string& outName, const std::string& extra)
    {
        // Standard error goes to a file named after the output folder, so each run's messages can
        // be read back separately; standard output is discarded.
        const std::string stderrPath = (temp_ / (outName + ".stderr")).string();
        const std::string command = std::string(BF_ARTGEN_EXE) + " --out " +
                                    (temp_ / outName).string() + " " + extra + " 2>" + stderrPath +
                                    " >/dev/null";
        // std::system returns a wait status, which WIFEXITED and WEXITSTATUS decode into the exit
        // code.
        const int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(stderrPath)};
    }

    // Builds the font and translation arguments; a test replaces one default with a bad path or a
    // written table to provoke a single failure.
    std::string defaults(const std::string& fonts = BF_DEJAVU_DIR,
                         const std::string& strings = std::string(BF_ARTGEN_SOURCE) +
                                                      "/translations.txt")
    {
        return "--fonts " + fonts + " --strings " + strings;
    }

    size_t fileCount(const std::string& outName)
    {
        std::error_code ec;
        // A folder that was never created counts as empty, so a failing run that writes nothing
        // passes whether or not it made the folder.
        if (!fs::exists(temp_ / outName, ec)) {
            return 0;
        }
        size_t n = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(temp_ / outName)) {
            ++n;
        }
        return n;
    }

    fs::path temp_;
};

TEST_F(GeneratorRun, TwoRunsWriteTheSameBytesAsTheBuild)
{
    // The two runs write to separate folders so their bytes can be compared file by file.
    ASSERT_EQ(run("a", defaults()).status, 0);
    ASSERT_EQ(run("b", defaults()).status, 0);
    for (const auto& entry : fs::directory_iterator(temp_ / "a")) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = readFile(entry.path().string());
        EXPECT_EQ(readFile((temp_ / "b" / name).string()), bytes) << name;
        // Each file must also match the build's own artgen output byte for byte.
        EXPECT_EQ(readFile(std::string(BF_ARTGEN_OUT) + "/" + name), bytes) << name;
    }
    EXPECT_EQ(fileCount("a"), fileCount("b"));
    // The folder holds one file more than the manifest lists, the extra one being the manifest
    // itself.
    EXPECT_EQ(fileCount("a"),
              parseManifest(readFile((temp_ / "a" / "artgen-manifest.txt").string())).size() + 1);
}

TEST_F(GeneratorRun, PngsCarryNoTimeStampOrText)
{
    for (const auto& entry : fs::directory_iterator(BF_ARTGEN_OUT)) {
        if (entry.path().extension() != ".png") {
            continue;
        }
        const std::string bytes = readFile(entry.path().string());
        const auto chunks =
            pngChunks(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // An empty list means no chunks were read from the file at all.
        ASSERT_FALSE(chunks.empty()) << entry.path();
        for (const std::string& chunk : chunks) {
            // In the PNG format, tIME is the time-stamp chunk and tEXt, zTXt and iTXt are text
            // chunks; any of them would make the bytes depend on when or how the file was written.
            EXPECT_TRUE(chunk != "tIME" && chunk != "tEXt" && chunk != "zTXt" && chunk != "iTXt")
                << entry.path().filename() << " has a " << chunk << " chunk";
        }
    }
}

TEST_F(GeneratorRun, FailuresStopWithAMessageAndWriteNothing)
{
    const std::string incomplete = (temp_ / "incomplete.txt").string();
    // Only five languages, with pt absent, so the reader rejects the entry.
    std::ofstream(incomplete) << "[brand.name]\nen = X\nde = X\nfr = X\nit = X\nes = X\n";
    const std::string partial = (temp_ / "partial.txt").string();
    // All six languages but only this one key, so any other text the generator draws has no entry.
    std::ofstream(partial) << "[brand.name]\nen = X\nde = X\nfr = X\nit = X\nes = X\npt = X\n";
    // The zoom title is drawn once: a German word of its own needs a picture per language.
    const std::string zoom = (temp_ / "zoom.txt").string();
    {
        std::ifstream in(std::string(BF_ARTGEN_SOURCE) + "/translations.txt");
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find("de = Zoom");
        ASSERT_NE(at, std::string::npos);
        // Replaces the nine characters of "de = Zoom", giving the German title a word of its own.
        text.replace(at, 9, "de = Vergrößerung");
        std::ofstream(zoom) << text;
    }
    struct Case
    {
        const char* what;
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"missing font", defaults("/nonexistent/fonts"), "font file not found"},
        {"Cairo error", defaults() + " --break grooves.png", "grooves.png: Cairo error"},
        {"translation without a language", defaults(BF_DEJAVU_DIR, incomplete), "no 'pt' text"},
        {"text missing from the table", defaults(BF_DEJAVU_DIR, partial), "no translation entry"},
        {"words of a picture drawn once translated", defaults(BF_DEJAVU_DIR, zoom),
         "ui_scale_title.png: draws words that differ by language"},
        {"translation table missing", defaults(BF_DEJAVU_DIR, "/nonexistent/t.txt"),
         "cannot read translation table"},
    };
    // Each case writes to its own folder, fail0, fail1 ..., so files left by one case cannot be
    // counted for another.
    int k = 0;
    for (const Case& c : cases) {
        const std::string out = "fail" + std::to_string(k++);
        const RunResult r = run(out, c.arguments);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_NE(r.errors.find("artgen: error: "), std::string::npos)
            << c.what << ": " << r.errors;
        EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.what << ": " << r.errors;
        EXPECT_EQ(fileCount(out), 0u) << c.what;
    }
}

}  // namespace
}  // namespace bf::artgen::test
