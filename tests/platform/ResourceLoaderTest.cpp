/*
 * Tests loadResource on the embedded resource table built from the fixture files, and on file
 * paths that begin with '/'. A ResourceData carries found, size and an owned buffer with a zero
 * byte after the last byte. raw selects the BIN resource when true and the TEXT form when false.
 * In the TEXT form every byte from the first zero on reads as zero, while the size is unchanged. A
 * non-zero maxLength below the size yields the size alone with no bytes. A maxLength of 0 sets no
 * maximum, but files above kMaxResourceFileBytes are then still not read.
 */
#include "FixturePattern.h"
#include "platform/EmbeddedResources.h"
#include "platform/ResourceLoader.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using bf::platform::loadResource;
using bf::platform::ResourceData;

namespace {

std::vector<uint8_t> patternBytes()
{
    std::vector<uint8_t> bytes(bf::test::kPatternSize);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = bf::test::patternByte(i);
    return bytes;
}

const std::vector<uint8_t> kMixed(bf::test::kMixedBytes.begin(), bf::test::kMixedBytes.end());
// The text form of kMixed: everything from the first zero byte on is zero.
const std::vector<uint8_t> kMixedText = {'A', 'B', 0, 0, 0, 0};

// Checks a loaded buffer: found, the expected size and bytes, and the zero after them.
void expectLoaded(const ResourceData& data, const std::vector<uint8_t>& expected)
{
    // The buffer holds size + 1 bytes, which is why index size may be read. Even an empty resource
    // has a buffer holding a single zero.
    ASSERT_TRUE(data.found);
    ASSERT_EQ(data.size, expected.size());
    ASSERT_NE(data.bytes, nullptr);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), data.bytes.get()));
    EXPECT_EQ(data.bytes[data.size], 0);
}

void expectNotFound(const ResourceData& data)
{
    EXPECT_FALSE(data.found);
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(data.bytes, nullptr);
}

}  // namespace

TEST(EmbeddedResource, BinIsAnExactCopy)
{
    expectLoaded(loadResource("mixed.bin", 0, true), kMixed);
    expectLoaded(loadResource("pattern.bin", 0, true), patternBytes());
    expectLoaded(loadResource("empty.bin", 0, true), {});
}

TEST(EmbeddedResource, TextEndsAtTheFirstZeroByte)
{
    const ResourceData text = loadResource("mixed.bin", 0, false);
    // The size stays 6, while bytes 2 to 5 are zero.
    expectLoaded(text, kMixedText);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.bytes.get()), "AB");
}

TEST(EmbeddedResource, NameWithQuotesSurvivesTheGeneratedTable)
{
    // The name contains double quotes and must still match its entry.
    const ResourceData text = loadResource("a \"quoted\" name", 0, false);
    ASSERT_TRUE(text.found);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.bytes.get()), "probe module resource\n");
}

TEST(EmbeddedResource, LargerThanMaximumYieldsOnlyItsSize)
{
    struct Case
    {
        size_t maxLength;
        bool loaded;
    };
    // mixed.bin is 6 bytes. A maximum of 1 or 5 is below that, so only the size comes back. A
    // maximum of 6 or 7 loads the bytes, and 0 means no maximum. Both the BIN and TEXT forms
    // behave alike.
    for (const Case c :
         {Case{1, false}, Case{5, false}, Case{6, true}, Case{7, true}, Case{0, true}}) {
        SCOPED_TRACE(c.maxLength);
        for (const bool raw : {true, false}) {
            const ResourceData data = loadResource("mixed.bin", c.maxLength, raw);
            EXPECT_TRUE(data.found);
            EXPECT_EQ(data.size, 6u);
            EXPECT_EQ(data.bytes != nullptr, c.loaded);
        }
    }
}

TEST(EmbeddedResource, MissingNamesLoadNothing)
{
    expectNotFound(loadResource("missing.bin", 0, true));
    // An empty name matches no entry.
    expectNotFound(loadResource("", 0, true));
    expectNotFound(loadResource("MIXED.BIN", 0, true));     // names are case-sensitive
    expectNotFound(loadResource("mixed.bin ", 0, true));    // and matched whole
    expectNotFound(loadResource("pattern.bin", 0, false));  // only a BIN resource, not TEXT
}

TEST(EmbeddedResource, ZeroCopyViewIsAlignedAndZeroTerminated)
{
    // The view points into the embedded table itself. Its data is 16-byte aligned and followed by
    // a zero byte one past the view's end.
    const auto view = bf::platform::findEmbeddedResource("pattern.bin", "BIN");
    ASSERT_TRUE(view.has_value());
    ASSERT_EQ(view->size(), bf::test::kPatternSize);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(view->data()) % 16, 0u);
    EXPECT_EQ(std::vector<uint8_t>(view->begin(), view->end()), patternBytes());
    EXPECT_EQ(view->data()[view->size()], 0);

    // The type is part of the key, so the same name under TEXT is not found.
    EXPECT_FALSE(bf::platform::findEmbeddedResource("pattern.bin", "TEXT").has_value());
}

// A name that begins with '/' is a file path.
class ResourceFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char folder[] = "/tmp/bf_platform_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override
    {
        // Only files made through write() are removed, and then the folder. rmdir fails if
        // anything else was left inside.
        for (const std::string& path : created_)
            ::unlink(path.c_str());
        ::rmdir(folder_.c_str());
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::string path = folder_ + "/" + name;
        // O_TRUNC makes a second write of the same name replace the earlier bytes.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
        created_.push_back(path);
        return path;
    }

    std::string folder_;
    std::vector<std::string> created_;
};

TEST_F(ResourceFile, IsCopiedLikeAResource)
{
    const std::string path = write("mixed", kMixed);
    expectLoaded(loadResource(path, 0, true), kMixed);
    expectLoaded(loadResource(path, 0, false), kMixedText);
    // A maximum equal to the size, 6, still loads the bytes.
    expectLoaded(loadResource(path, 6, true), kMixed);
}

TEST_F(ResourceFile, LargerThanMaximumYieldsOnlyItsSize)
{
    const std::string path = write("mixed", kMixed);
    const ResourceData data = loadResource(path, 5, true);
    EXPECT_TRUE(data.found);
    EXPECT_EQ(data.size, 6u);
    EXPECT_EQ(data.bytes, nullptr);
}

TEST_F(ResourceFile, AboveTheCapIsNotReadWithoutAMaximum)
{
    // Sparse: takes no disk space, and must not be read into memory either.
    const std::string path = write("huge", {});
    // truncate extends the empty file to one byte over the cap without writing any data.
    const size_t size = bf::platform::kMaxResourceFileBytes + 1;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0);
    const ResourceData data = loadResource(path, 0, true);
    EXPECT_TRUE(data.found);
    EXPECT_EQ(data.size, size);
    EXPECT_EQ(data.bytes, nullptr);
}

TEST_F(ResourceFile, MissingOrNotAFileLoadsNothing)
{
    expectNotFound(loadResource(folder_ + "/missing", 0, true));
    // A directory and "/" are found on disk but are not regular files, so they load nothing.
    expectNotFound(loadResource(folder_, 0, true));
    expectNotFound(loadResource("/", 0, false));
}

TEST_F(ResourceFile, EmptyFileIsFoundAndEmpty)
{
    expectLoaded(loadResource(write("empty", {}), 0, false), {});
}
