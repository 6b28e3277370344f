/*
 * Tests the file helpers on real files in a temporary folder: a chunked byte-pattern search, range
 * reads with their result codes, the existence, size, folder and write helpers, and cutting a
 * module path at its last separator. Each test makes its own TempFolder, so no two tests share
 * files. The search and read tests are table driven, and each row gives the input with the
 * expected offset or result code.
 */
#include "settings/FileHelpers.h"
#include "tests/settings/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace bf {
namespace {

using test::TempFolder;

// One search row holds the file's bytes, the pattern, and the offset of its first occurrence, or
// -1 when there is none.
struct PatternCase
{
    std::string content;
    std::string pattern;
    int64_t offset;
};

class FindPattern : public testing::TestWithParam<PatternCase>
{};

TEST_P(FindPattern, ReportsFirstOccurrence)
{
    const PatternCase& c = GetParam();
    TempFolder temp;
    const std::string path = temp.file("f.bin", c.content);
    EXPECT_EQ(FindPatternInFile(path, c.pattern.data(), c.pattern.size()), c.offset);
}

// The explicit length of 8 makes the literal count byte for byte. Its first byte equals the
// padding byte of the 65535 row below, so that padding already matches the marker's start.
const std::string kMarker("\x01\x02\x01\x01\x02\x01\x02\x02", 8);

// An empty file, a pattern longer than the file and an empty pattern all expect -1, so an empty
// pattern is not found at offset 0. The 65532 row splits the marker four and four across the first
// 65536-byte chunk boundary, and the 65536 row starts it exactly on the second chunk.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindPattern,
    testing::Values(PatternCase{"aab", "ab", 1}, PatternCase{"ba", "ab", -1},
                    PatternCase{"ab", "ab", 0}, PatternCase{"", "ab", -1},
                    PatternCase{"a", "ab", -1}, PatternCase{"xyzab", "", -1},
                    // The marker across the boundary of the 64 KiB reading chunks.
                    PatternCase{std::string(65532, 'x') + kMarker + "tail", kMarker, 65532},
                    PatternCase{std::string(65536, 'x') + kMarker, kMarker, 65536},
                    // A partial match just before the boundary must not hide the real one.
                    PatternCase{std::string(65535, '\x01') + kMarker, kMarker, 65535},
                    PatternCase{std::string(200000, '\x01'), kMarker, -1}));

// A missing path and a folder both give -1, the same value as no match.
TEST(FileHelpers, FindPatternInMissingFileOrFolder)
{
    TempFolder temp;
    EXPECT_EQ(FindPatternInFile(temp / "none", "a", 1), -1);
    EXPECT_EQ(FindPatternInFile(temp.path(), "a", 1), -1);
}

// One read row holds a file name in the temp folder, a range from start to end with end excluded,
// the expected result code and the expected bytes.
struct ReadCase
{
    const char* name;
    int64_t start;
    int64_t end;
    int result;
    std::string data;
};

class ReadFile : public testing::TestWithParam<ReadCase>
{};

TEST_P(ReadFile, ResultAndBytes)
{
    const ReadCase& c = GetParam();
    TempFolder temp;
    temp.file("ten.bin", "0123456789");
    temp.file("empty.bin", "");
    temp.folder("dir");
    // A one-byte buffer and a size of 99 check that the helper replaces both outputs on every
    // path, failures included.
    std::unique_ptr<uint8_t[]> data(new uint8_t[1]);
    size_t size = 99;
    EXPECT_EQ(ReadFileUtf8(temp / c.name, c.start, c.end, data, size), c.result);
    ASSERT_EQ(size, c.data.size());
    if (c.data.empty()) {
        EXPECT_EQ(data, nullptr);
    } else {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), c.data);
    }
}

// On the 10-byte file, 2 to 5 gives "234" and 9 to 10 gives "9". 2 to 11 passes the end, 5 to 5 is
// empty and -1 to 4 starts below 0, and each of these three falls back to the whole file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFile,
    testing::Values(ReadCase{"ten.bin", 0, 0, kReadFileOk, "0123456789"},
                    ReadCase{"ten.bin", 2, 5, kReadFileOk, "234"},
                    ReadCase{"ten.bin", 9, 10, kReadFileOk, "9"},
                    // A range that ends beyond the file, or no range, reads the whole file.
                    ReadCase{"ten.bin", 2, 11, kReadFileOk, "0123456789"},
                    ReadCase{"ten.bin", 5, 5, kReadFileOk, "0123456789"},
                    ReadCase{"ten.bin", -1, 4, kReadFileOk, "0123456789"},
                    ReadCase{"empty.bin", 0, 0, kReadFileEmpty, ""},
                    ReadCase{"none.bin", 0, 0, kReadFileCannotOpen, ""},
                    ReadCase{"dir", 0, 0, kReadFileCannotOpen, ""}));

// A file above 2^31 - 1 bytes is refused before anything is allocated (the file is sparse,
// so it costs no disk space).
TEST(FileHelpers, ReadRefusesFilesAbove2GiB)
{
    TempFolder temp;
    const std::string path = temp.file("huge.bin", "");
    std::error_code ec;
    // The file is exactly 2^31 bytes, one past the limit. Where the file system refuses this, the
    // test is skipped rather than failed.
    std::filesystem::resize_file(path, uint64_t{1} << 31, ec);
    if (ec)
        GTEST_SKIP() << "cannot make a sparse file here";
    std::unique_ptr<uint8_t[]> data;
    size_t size = 1;
    EXPECT_EQ(ReadFileUtf8(path, 0, 0, data, size), kReadFileTooLarge);
    // Refusal also zeroes size and leaves data null.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(data, nullptr);
    // A small range of it is fine.
    EXPECT_EQ(ReadFileUtf8(path, 100, 104, data, size), kReadFileOk);
    EXPECT_EQ(size, 4u);
    // The size helper is not bound by the read limit and reports the full 64-bit length.
    EXPECT_EQ(GetFileSizeUtf8(path), int64_t{1} << 31);
}

TEST(FileHelpers, ExistenceSizeAndFolders)
{
    TempFolder temp;
    const std::string file = temp.file("a.txt", "abc");
    EXPECT_TRUE(FileExistsUtf8(file));
    EXPECT_FALSE(FileExistsUtf8(temp / "b.txt"));
    EXPECT_FALSE(FileExistsUtf8(temp.path()));  // a folder is not a file
    EXPECT_EQ(GetFileSizeUtf8(file), 3);
    EXPECT_EQ(GetFileSizeUtf8(temp / "b.txt"), -1);

    EXPECT_TRUE(IsDirectoryPath(temp.path()));  // one trailing separator allowed
    EXPECT_TRUE(IsDirectoryPath(temp.path().substr(0, temp.path().size() - 1)));
    EXPECT_FALSE(IsDirectoryPath(file));
    EXPECT_FALSE(IsDirectoryPath(temp / "missing/"));
    EXPECT_FALSE(IsDirectoryPath(""));

    EXPECT_TRUE(MakeDirectoryUtf8(temp / "new"));
    EXPECT_TRUE(IsDirectoryPath(temp / "new"));
    // Making a folder that already exists reports false, so true means this call made it.
    EXPECT_FALSE(MakeDirectoryUtf8(temp / "new"));
    EXPECT_FALSE(MakeDirectoryUtf8(temp / "x/y"));  // one level only

    EXPECT_TRUE(WriteFileUtf8(file, "zz", 2));  // truncates
    EXPECT_EQ(test::slurp(file), "zz");
    // A null buffer with length 0 still creates an empty file.
    EXPECT_TRUE(WriteFileUtf8(temp / "empty", nullptr, 0));
    EXPECT_EQ(GetFileSizeUtf8(temp / "empty"), 0);
    // No parent folder is made on the way, so the write fails.
    EXPECT_FALSE(WriteFileUtf8(temp / "missing/f", "a", 1));
    EXPECT_TRUE(RemoveFileUtf8(file));
    EXPECT_FALSE(FileExistsUtf8(file));
}

TEST(FileHelpers, ModuleFolderEndsAtLastSeparator)
{
    // The result keeps the trailing separator. A root-level name gives the root, and a bare name
    // with no separator gives no value rather than an empty string.
    EXPECT_EQ(GetModuleFolder(test::native("/a/b/Boomforge64.so")), test::native("/a/b/"));
    EXPECT_EQ(GetModuleFolder(test::native("/x")), test::native("/"));
    EXPECT_EQ(GetModuleFolder("plain.so"), std::nullopt);
}

}  // namespace
}  // namespace bf
