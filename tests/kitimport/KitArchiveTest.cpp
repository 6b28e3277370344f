// .h2drumkit archives: kits import from them, and hostile entries never write outside the
// kit folder.
#include "kitimport/KitArchive.h"
#include "kitimport/KitImport.h"
#include "tests/kitimport/KitFixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace bf::kitimport::test {
namespace {

// One tar record; type is the ustar type flag ('0' file, '1' hard link, '2' symbolic link, '5'
// folder, '6' FIFO), and link is the target for the link types.
struct Entry
{
    std::string name;
    char type = '0';
    std::string data;
    std::string link;
};

// Copies at most length bytes and writes no terminator; the header starts zeroed, so shorter text
// stays NUL-padded.
void field(std::vector<uint8_t>& header, size_t at, size_t length, const std::string& text)
{
    for (size_t i = 0; i < length && i < text.size(); ++i)
        header[at + i] = static_cast<uint8_t>(text[i]);
}

// Writes length - 1 zero-padded octal digits and leaves the last byte zero; for example, length 8
// and value 0644 give "0000644".
void octal(std::vector<uint8_t>& header, size_t at, size_t length, uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(length - 1),
                  static_cast<unsigned long long>(value));
    field(header, at, length - 1, text);
}

void addRecord(std::vector<uint8_t>& tar, const std::string& name, char type,
               const std::string& data, const std::string& link)
{
    // One 512-byte ustar header follows, with the data padded to the next 512-byte boundary.
    std::vector<uint8_t> header(512, 0);
    field(header, 0, 100, name);
    octal(header, 100, 8, 0644);
    octal(header, 124, 12, data.size());
    header[156] = static_cast<uint8_t>(type);
    field(header, 157, 100, link);
    field(header, 257, 6, "ustar");
    field(header, 263, 2, "00");
    // The checksum is summed with its own field filled with eight spaces, as ustar requires.
    field(header, 148, 8, "        ");
    unsigned sum = 0;
    for (uint8_t b : header)
        sum += b;
    // Six octal digits overwrite the first six spaces, and the rest of the field keeps the spaces.
    octal(header, 148, 7, sum);
    append(tar, header);
    append(tar, data.data(), data.size());
    // Rounds the archive up to a whole block: a 5-byte entry gives 512 + 5 = 517 bytes, padded to
    // 1024.
    tar.resize((tar.size() + 511) / 512 * 512, 0);
}

// A tar archive of the entries (names over 100 bytes as GNU long names), gzip-compressed.
void writeArchive(const std::string& path, const std::vector<Entry>& entries, size_t cutTo = 0)
{
    // A name of more than 99 bytes first goes into a GNU "././@LongLink" record of type 'L' with a
    // closing NUL; the real record that follows keeps only the first 99 bytes.
    std::vector<uint8_t> tar;
    for (const Entry& e : entries) {
        if (e.name.size() > 99)
            addRecord(tar, "././@LongLink", 'L', e.name + '\0', "");
        addRecord(tar, e.name.substr(0, 99), e.type, e.data, e.link);
    }
    // Two zeroed 512-byte blocks mark the end of the tar stream.
    tar.resize(tar.size() + 1024, 0);
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, tar.data(), static_cast<unsigned>(tar.size()));
    gzclose(file);
    // Truncating the compressed file after it is closed gives an archive that ends in the middle
    // of its data.
    if (cutTo != 0)
        fs::resize_file(path, cutTo);
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entries of a small kit folder "Kit" as an archive holds them.
std::vector<Entry> kitEntries(const ScratchDir& dir)
{
    // The folder entry comes first, then each file of the small kit under "Kit/", with its bytes
    // read back from disk.
    writeSmallKit(dir / "source");
    std::vector<Entry> entries{{"Kit/", '5', "", ""}};
    for (const auto& file : fs::directory_iterator(dir.path() / "source"))
        entries.push_back(
            {"Kit/" + file.path().filename().string(), '0', fileText(file.path().string()), ""});
    return entries;
}

TEST(KitArchive, KitImportsFromAnArchiveAndLeavesNoExtractedFiles)
{
    ScratchDir dir;
    std::vector<Entry> entries = kitEntries(dir);
    // A long folder name, as GNU tar writes it.
    const std::string deep = "Kit/" + std::string(120, 'x') + "/notes.txt";
    // The folder name alone is 120 bytes, so this entry needs the long-name record.
    entries.push_back({deep, '0', "hello", ""});
    writeArchive(dir / "kit.h2drumkit", entries);

    const std::string kits = dir / "Kits";
    ImportPlan plan;
    std::string error;
    ASSERT_TRUE(prepareImport(dir / "kit.h2drumkit", kits, plan, error)) << error;
    EXPECT_TRUE(plan.warnings.empty());
    ASSERT_NE(plan.extracted, nullptr);
    // The file is found under its full 120-byte folder name, so the long-name record was applied.
    EXPECT_EQ(fileText(plan.extracted->path() + "/" + deep), "hello");
    ImportOptions options;
    options.kitFolder = kits;
    ImportResult result;
    ASSERT_TRUE(runImport(plan, options, result, error)) << error;
    // Dropping the plan releases plan.extracted; afterwards the Kits folder is expected to hold
    // only the content file.
    plan = ImportPlan{};
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(kits))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"Small Kit.bfg"});
}

TEST(KitArchive, EntriesThatClimbOutOrLinkAreLeftOut)
{
    ScratchDir dir;
    std::vector<Entry> entries = kitEntries(dir);
    const std::string outside = (dir.path() / "outside.txt").string();
    // The first two entries climb out through "..", and the third uses the absolute path of a file
    // in the scratch folder.
    entries.push_back({"../outside.txt", '0', "x", ""});
    entries.push_back({"Kit/../../outside.txt", '0', "x", ""});
    entries.push_back({outside, '0', "x", ""});
    // A symbolic link to the parent, a hard link to a system file, a drive-letter name with a
    // backslash, and a FIFO.
    entries.push_back({"Kit/up", '2', "", ".."});
    entries.push_back({"Kit/hard", '1', "", "/etc/passwd"});
    entries.push_back({"Kit/c:\\win.txt", '0', "x", ""});
    entries.push_back({"Kit/fifo", '6', "", ""});
    writeArchive(dir / "bad.h2drumkit", entries);

    const std::string unpack = dir / "unpack";
    fs::create_directories(unpack);
    std::string kitFolder, error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(extractKitArchive(dir / "bad.h2drumkit", unpack, kitFolder, warnings, error))
        << error;
    EXPECT_EQ(kitFolder, unpack + "/Kit");
    // There is one warning per hostile entry; the loop checks five names, and "../outside.txt"
    // also matches the "Kit/../../" entry.
    ASSERT_EQ(warnings.size(), 7u);
    for (const char* name : {"../outside.txt", "Kit/up", "Kit/hard", "Kit/fifo", "c:\\win.txt"}) {
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& w) {
            return w.find(name) != std::string::npos && w.find("left out") != std::string::npos;
        })) << name;
    }
    EXPECT_FALSE(fs::exists(outside));
    // Neither the scratch folder nor its parent gains the file, wherever the climbing names would
    // have resolved.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "outside.txt"));
    EXPECT_FALSE(fs::exists(unpack + "/Kit/up"));
    EXPECT_FALSE(fs::exists(unpack + "/Kit/hard"));
    EXPECT_TRUE(fs::exists(unpack + "/Kit/drumkit.xml"));
}

TEST(KitArchive, DamagedArchivesFailNamingTheArchive)
{
    ScratchDir dir;
    const std::vector<Entry> entries = kitEntries(dir);
    // The compressed stream is cut at 2000 bytes, inside the archive's data.
    writeArchive(dir / "cut.h2drumkit", entries, 2000);
    writeArchive(dir / "noxml.h2drumkit", {{"Kit/a.wav", '0', "RIFF", ""}});
    // Three thousand repeated bytes form neither a gzip stream nor a tar archive.
    writeBytes(dir / "junk.h2drumkit", std::vector<uint8_t>(3000, 0x5A));
    const struct
    {
        const char* file;
        const char* cause;
    } cases[] = {
        {"cut.h2drumkit", "ends inside"},
        {"noxml.h2drumkit", "no drumkit.xml"},
        {"junk.h2drumkit", "not a kit archive"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case unpacks into a folder of its own, so whatever one leaves behind cannot affect
        // the next.
        const std::string unpack = dir / (std::string(c.file) + ".d");
        fs::create_directories(unpack);
        std::string kitFolder, error;
        std::vector<std::string> warnings;
        EXPECT_FALSE(extractKitArchive(dir / c.file, unpack, kitFolder, warnings, error));
        EXPECT_NE(error.find(dir / c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
    }
    // Through the import: the message reaches the caller and the temporary folder goes.
    ImportPlan plan;
    std::string error;
    EXPECT_FALSE(prepareImport(dir / "cut.h2drumkit", dir / "Kits", plan, error));
    // The failed preparation must remove what it unpacked under Kits, leaving that folder empty.
    EXPECT_TRUE(fs::is_empty(dir.path() / "Kits"));
}

}  // namespace
}  // namespace bf::kitimport::test
