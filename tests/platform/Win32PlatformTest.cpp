// The Windows side of bf_platform: UTF-8 paths through the wide-character calls (also for
// names outside the system code page), 64-bit file offsets, the module's resource section,
// module paths of a loaded library, shell folders and the tick.
#include "FixturePattern.h"
#include "platform/Clock.h"
#include "platform/EmbeddedResources.h"
#include "platform/FileSystem.h"
#include "platform/ModulePath.h"
#include "platform/ResourceLoader.h"
#include "platform/SharedLibrary.h"
#include "platform/UserFolders.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using bf::platform::loadResource;
using bf::platform::ResourceData;

namespace {

// "Grüße 音" in UTF-8: Latin-1 letters and a CJK character, which no single code page holds.
const std::string kWideName =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE9\x9F\xB3";

// A fresh folder under the system's temporary folder whose own name is not ASCII, removed
// afterwards.
class WideFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::random_device random;
        // A random number keeps separate runs apart. Because kWideName is appended, every path
        // built below passes through a non-ASCII folder name.
        const std::string name = "bf_platform_" + std::to_string(random()) + "_" + kWideName;
        folder_ = fs::temp_directory_path() / bf::platform::pathFromUtf8(name);
        // create_directories returns false if the folder already existed, so a name clash fails
        // the test instead of sharing a folder.
        ASSERT_TRUE(fs::create_directories(folder_));
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(folder_, ec);
    }

    // UTF-8 path of `name` inside the folder, with backslashes.
    std::string path(const std::string& name) const
    {
        // The round trip through fs::path gives the native backslash separators.
        return bf::platform::utf8FromPath(folder_ / bf::platform::pathFromUtf8(name));
    }

    static bool write(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        // The file is opened through openFile so that its UTF-8 path handling is what gets
        // exercised.
        std::FILE* file = bf::platform::openFile(path, "wb");
        if (file == nullptr)
            return false;
        const bool ok =
            bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && ok;
    }

    fs::path folder_;
};

std::vector<uint8_t> patternBytes()
{
    std::vector<uint8_t> bytes(bf::test::kPatternSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = bf::test::patternByte(i);
    return bytes;
}

std::vector<uint8_t> bytesOf(const ResourceData& data)
{
    // A result without bytes gives an empty vector, so "not loaded" and "loaded but empty" compare
    // the same here.
    if (!data.bytes)
        return {};
    return std::vector<uint8_t>(data.bytes.get(), data.bytes.get() + data.size);
}

}  // namespace

TEST(Win32Text, Utf8PathsSurviveTheRoundTrip)
{
    // The cases are an ASCII path, a mixed-script name, a character outside the BMP, and the empty
    // string. Each must come back byte for byte.
    for (const std::string& text : {std::string("C:\\plain\\file.bfg"), kWideName,
                                    std::string("\xF0\x9F\xA5\x81 drum"),  // outside the BMP
                                    std::string()}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(bf::platform::utf8FromPath(bf::platform::pathFromUtf8(text)), text);
    }
}

TEST_F(WideFolder, FilesWithNonAsciiNamesAreWrittenAndRead)
{
    const std::string file = path(kWideName + ".bin");
    ASSERT_TRUE(write(file, {1, 2, 3}));
    // std::filesystem checks the name on disk independently of openFile.
    EXPECT_TRUE(fs::is_regular_file(folder_ / bf::platform::pathFromUtf8(kWideName + ".bin")));

    // The resource loader's file form: a leading backslash, then the path.
    const ResourceData data = loadResource("\\" + file, 0, true);
    // The leading backslash marks a file path, so the non-ASCII path is read through the loader.
    ASSERT_TRUE(data.found);
    EXPECT_EQ(bytesOf(data), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(WideFolder, ResourceFilesFollowTheLoaderRules)
{
    const std::string file = path("pattern.bin");
    ASSERT_TRUE(write(file, patternBytes()));
    EXPECT_EQ(bytesOf(loadResource("\\" + file, 0, true)), patternBytes());

    // A maximum of 100 is below the 100003-byte file, so only the size comes back.
    const ResourceData capped = loadResource("\\" + file, 100, true);
    EXPECT_TRUE(capped.found);
    EXPECT_EQ(capped.size, bf::test::kPatternSize);
    EXPECT_EQ(capped.bytes, nullptr);

    ASSERT_TRUE(write(path("empty.bin"), {}));
    // An empty file is found with size 0.
    const ResourceData empty = loadResource("\\" + path("empty.bin"), 0, true);
    EXPECT_TRUE(empty.found);
    EXPECT_EQ(empty.size, 0u);

    // A folder, a missing file and a bare separator are not files.
    for (const std::string& name : {"\\" + bf::platform::utf8FromPath(folder_),
                                    "\\" + path("missing.bin"), std::string("\\")}) {
        SCOPED_TRACE(name);
        const ResourceData none = loadResource(name, 0, true);
        EXPECT_FALSE(none.found);
        EXPECT_EQ(none.bytes, nullptr);
    }
}

TEST_F(WideFolder, OffsetsBeyondFourGigabytesReachTheirBytes)
{
    // A sparse file: its size is set, not written, so the test stays fast.
    constexpr int64_t kFar = (int64_t{4} << 30) + 12345;
    // kFar is 4 * 2^30 + 12345 = 4294979641, which lies beyond any 32-bit offset. Seeking there
    // and writing 4 bytes leaves a sparse file of kFar + 4 bytes.
    const std::string file = path("large.bin");
    {
        std::FILE* out = bf::platform::openFile(file, "wb");
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(bf::platform::seekFile(out, kFar, SEEK_SET));
        ASSERT_EQ(std::fwrite("DRUM", 1, 4, out), 4u);
        ASSERT_EQ(std::fclose(out), 0);
    }
    std::FILE* in = bf::platform::openFile(file, "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_TRUE(bf::platform::seekFile(in, 0, SEEK_END));
    // At the end, tellFile must give 4294979645. A 32-bit offset would have wrapped.
    EXPECT_EQ(bf::platform::tellFile(in), kFar + 4);
    ASSERT_TRUE(bf::platform::seekFile(in, kFar, SEEK_SET));
    char got[4] = {};
    EXPECT_EQ(std::fread(got, 1, 4, in), 4u);
    EXPECT_EQ(std::string(got, 4), "DRUM");
    std::fclose(in);
}

TEST(Win32FileSystem, BadArgumentsOpenNothing)
{
    // An empty path, a path with an embedded zero byte (three chars, "a\0b") and a missing folder
    // all open nothing. A null FILE gives false from seekFile and -1 from tellFile.
    EXPECT_EQ(bf::platform::openFile("", "rb"), nullptr);
    EXPECT_EQ(bf::platform::openFile(std::string("a\0b", 3), "rb"), nullptr);
    EXPECT_EQ(bf::platform::openFile("C:\\no such folder\\x.bin", "rb"), nullptr);
    EXPECT_FALSE(bf::platform::seekFile(nullptr, 0, SEEK_SET));
    EXPECT_EQ(bf::platform::tellFile(nullptr), -1);
}

TEST(Win32Resources, ComeFromTheExecutablesResourceSection)
{
    const std::vector<uint8_t> mixed(bf::test::kMixedBytes.begin(), bf::test::kMixedBytes.end());
    EXPECT_EQ(bytesOf(loadResource("mixed.bin", 0, true)), mixed);
    EXPECT_EQ(bytesOf(loadResource("pattern.bin", 0, true)), patternBytes());

    // Text: everything from the first zero byte on reads as zero, the size stays.
    const ResourceData text = loadResource("mixed.bin", 0, false);
    ASSERT_TRUE(text.found);
    EXPECT_EQ(text.size, 6u);
    // EXPECT_STREQ stops at the first zero, so only "AB" is compared, while the size stays 6.
    EXPECT_STREQ(reinterpret_cast<const char*>(text.bytes.get()), "AB");

    const ResourceData empty = loadResource("empty.bin", 0, true);
    EXPECT_TRUE(empty.found);
    EXPECT_EQ(empty.size, 0u);

    const auto view = bf::platform::findEmbeddedResource("pattern.bin", "BIN");
    ASSERT_TRUE(view.has_value());
    EXPECT_EQ(std::vector<uint8_t>(view->begin(), view->end()), patternBytes());
}

TEST(Win32Resources, MissingNamesAndTypesLoadNothing)
{
    // Windows resource names ignore case, so "MIXED.BIN" is found; nothing else is.
    EXPECT_TRUE(loadResource("MIXED.BIN", 0, true).found);
    // These names are refused: a missing name, the empty name, a trailing space, a '#' followed by
    // digits, and a name without its extension.
    for (const char* name : {"missing.bin", "", "mixed.bin ", "#1", "mixed"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loadResource(name, 0, true).found);
    }
    EXPECT_FALSE(loadResource("pattern.bin", 0, false).found);  // BIN only, no TEXT
    // A 300-character name is not found. Neither is the 11-byte "mixed.bin\0x", because its
    // embedded zero is not taken as the end of the name.
    EXPECT_FALSE(bf::platform::findEmbeddedResource(std::string(300, 'a'), "BIN").has_value());
    EXPECT_FALSE(
        bf::platform::findEmbeddedResource(std::string("mixed.bin\0x", 11), "BIN").has_value());
}

TEST_F(WideFolder, ALoadedLibraryKnowsItsOwnPathAndResources)
{
    // The probe copied into a folder with a non-ASCII name, loaded as a host loads a plug-in.
    const fs::path copy = folder_ / bf::platform::pathFromUtf8(kWideName + ".dll");
    // copy_file throws if the target already exists, which a fresh folder per test rules out.
    fs::copy_file(bf::platform::pathFromUtf8(BF_PROBE_MODULE), copy);
    std::string error;
    void* library = bf::platform::openSharedLibrary(bf::platform::utf8FromPath(copy), error);
    ASSERT_NE(library, nullptr) << error;
    auto modulePath = reinterpret_cast<size_t (*)(char*, size_t)>(
        bf::platform::sharedLibrarySymbol(library, "bf_probe_module_path"));
    auto resourceSize = reinterpret_cast<long long (*)(const char*, int)>(
        bf::platform::sharedLibrarySymbol(library, "bf_probe_resource_size"));
    ASSERT_NE(modulePath, nullptr);
    ASSERT_NE(resourceSize, nullptr);
    // An unknown symbol yields nullptr rather than failing the open.
    EXPECT_EQ(bf::platform::sharedLibrarySymbol(library, "no_such_function"), nullptr);

    char buffer[1024] = {};
    ASSERT_GT(modulePath(buffer, sizeof buffer), 0u);
    // fs::equivalent compares the file itself, so another spelling of the same path still matches.
    // The find then checks that the UTF-8 name itself came back.
    EXPECT_TRUE(fs::equivalent(bf::platform::pathFromUtf8(buffer), copy));
    EXPECT_NE(std::string(buffer).find(kWideName), std::string::npos);

    // Each binary sees its own resources only.
    EXPECT_EQ(resourceSize("probe.txt", 0), 22);
    EXPECT_EQ(resourceSize("mixed.bin", 1), -1);
    EXPECT_FALSE(loadResource("probe.txt", 0, false).found);
    // The library is closed only after the last call through its function pointers.
    bf::platform::closeSharedLibrary(library);
}

TEST(Win32SharedLibrary, MissingLibraryReportsWhy)
{
    std::string error;
    EXPECT_EQ(bf::platform::openSharedLibrary("C:\\no such folder\\none.dll", error), nullptr);
    EXPECT_FALSE(error.empty());
    // Closing a null library must be accepted.
    bf::platform::closeSharedLibrary(nullptr);
}

TEST(Win32ModulePath, NamesTheExecutableWithBackslashes)
{
    const std::string path = bf::platform::modulePath();
    const std::string folder = bf::platform::moduleFolder();
    ASSERT_FALSE(path.empty());
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(path.substr(0, folder.size()), folder);
    // After the folder, exactly the executable's file name remains.
    EXPECT_EQ(path.substr(folder.size()), "platform_tests.exe");
    EXPECT_TRUE(fs::is_regular_file(bf::platform::pathFromUtf8(path)));
}

TEST(Win32UserFolders, DocumentsAndDeveloperFolders)
{
    const std::string documents = bf::platform::documentsFolder();
    ASSERT_FALSE(documents.empty());
    EXPECT_EQ(documents.back(), '\\');
    EXPECT_TRUE(fs::is_directory(bf::platform::pathFromUtf8(documents)));

    unsetenv("BFORG_DEV_DIR");
    // With the variable unset, the default folder comes back. A set value comes back with a
    // trailing backslash added.
    EXPECT_EQ(bf::platform::developerFolder(), "C:\\BFORG\\");
    setenv("BFORG_DEV_DIR", "D:\\dev kit", 1);
    EXPECT_EQ(bf::platform::developerFolder(), "D:\\dev kit\\");
    unsetenv("BFORG_DEV_DIR");
}

TEST(Win32Clock, TickAdvancesWithElapsedTime)
{
    const uint32_t start = bf::platform::tickMilliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint32_t elapsed = bf::platform::tickMilliseconds() - start;
    // The lower bound of 30 for a 50 ms sleep allows for the coarse tick. The upper bound of 5000
    // fails on a tick in the wrong unit or one that went backwards, which would make the unsigned
    // difference huge.
    EXPECT_GE(elapsed, 30u);  // the tick's resolution is coarse (10-16 ms on Windows)
    EXPECT_LT(elapsed, 5000u);
}
