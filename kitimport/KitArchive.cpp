/*
 * Unpacks a tar stream, plain or gzip-compressed, into a destination folder, one 512-byte header
 * at a time. Extractor::run reads each header, checks its checksum, and resolves the entry's name
 * from the ustar prefix and any preceding long-name or PAX record. It then writes regular files
 * and folders through makeFolder and extractFile, or skips the entry's padded data with a warning.
 * Name, size, total and entry-count bounds are checked per entry, and warnings and the error go to
 * the caller's objects, held by reference. extractKitArchive runs one Extractor and then asks it
 * for the shallowest folder holding drumkit.xml.
 */
#include "kitimport/KitArchive.h"

#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <zlib.h>

namespace bf::kitimport {
namespace {

namespace fs = std::filesystem;

// Tar's record unit: every header is one block, and every entry's data is padded to a whole number
// of blocks.
constexpr size_t kBlock = 512;
// Longest entry name accepted; extended-header data is bounded at four times this.
constexpr size_t kMaxNameBytes = 4096;

// Lets GzFile close the gzip stream on every return path of run.
struct GzCloser
{
    void operator()(gzFile file) const { gzclose(file); }
};
using GzFile = std::unique_ptr<std::remove_pointer_t<gzFile>, GzCloser>;

// Reads exactly `bytes` bytes (gzread reads plain files as they are).
bool readExactly(gzFile file, void* out, size_t bytes)
{
    auto* to = static_cast<char*>(out);
    while (bytes > 0) {
        // Each gzread call is capped at 1 MiB because it takes an unsigned count and returns an
        // int; a larger request is split over several calls.
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(bytes, 1u << 20));
        const int got = gzread(file, to, chunk);
        // Zero means end of stream and a negative value means an error; both fail the whole read,
        // so a short archive is never taken for a complete one.
        if (got <= 0)
            return false;
        to += got;
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

// Discards entry data by reading it through a stack buffer, because a compressed stream can only
// be consumed in order.
bool skipBytes(gzFile file, uint64_t bytes)
{
    char buffer[16384];
    while (bytes > 0) {
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(bytes, sizeof buffer));
        if (!readExactly(file, buffer, chunk))
            return false;
        bytes -= chunk;
    }
    return true;
}

// Rounds up to the block size: 0 stays 0, 512 stays 512, and 1000 becomes 1024.
uint64_t paddedSize(uint64_t size)
{
    return (size + kBlock - 1) / kBlock * kBlock;
}

// A numeric header field: octal digits (with spaces or NULs around), or base-256 when the
// first byte has its high bit set. False when it is neither.
bool fieldNumber(const uint8_t* field, size_t length, uint64_t& value)
{
    value = 0;
    // Base-256 marker: the rest of the field is a big-endian number, and with bit 0x40 also set
    // the value is negative and refused.
    if ((field[0] & 0x80) != 0) {
        if ((field[0] & 0x40) != 0)
            return false;  // negative
        for (size_t i = 1; i < length; ++i) {
            // Refuses a value that the next 8-bit shift would push past 63 bits.
            if (value >> 55 != 0)
                return false;
            value = (value << 8) | field[i];
        }
        return true;
    }
    size_t i = 0;
    // Leading spaces are skipped but leading NULs are not, so a field of only NULs has no digits
    // and fails.
    while (i < length && field[i] == ' ')
        ++i;
    bool any = false;
    // For example, "0000644\0" reads as octal 644, which is 420.
    for (; i < length && field[i] >= '0' && field[i] <= '7'; ++i) {
        if (value >> 60 != 0)
            return false;
        value = value * 8 + (field[i] - '0');
        any = true;
    }
    // Whatever follows the digits must be spaces or NULs; any other character rejects the field.
    for (; i < length; ++i) {
        if (field[i] != ' ' && field[i] != 0)
            return false;
    }
    return any;
}

// The ustar checksum is the sum of all 512 header bytes, with the 8-byte checksum field at offset
// 148 counted as spaces, compared to the octal number stored in that field.
bool checksumMatches(const uint8_t* header)
{
    uint64_t stored = 0;
    if (!fieldNumber(header + 148, 8, stored))
        return false;
    uint64_t sum = 0;
    for (size_t i = 0; i < kBlock; ++i)
        sum += (i >= 148 && i < 156) ? ' ' : header[i];
    return sum == stored;
}

// Header text fields end at the first NUL, or fill their whole width without one; strnlen covers
// both cases.
std::string fieldText(const uint8_t* field, size_t length)
{
    const auto* text = reinterpret_cast<const char*>(field);
    return std::string(text, strnlen(text, length));
}

// The path of an entry inside the destination, or "" when the name climbs out of it or is
// not a name every system accepts.
std::string safeRelativePath(const std::string& name)
{
    if (name.empty() || name.size() > kMaxNameBytes || name.front() == '/')
        return {};
    std::string out;
    size_t start = 0;
    // The loop runs up to start == name.size() so that the last part is taken; a trailing slash,
    // which folder entries often carry, yields an empty part that is dropped. So "kit/" gives
    // "kit", and "a//./b" gives "a/b".
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        // A parent step, a backslash or colon, or any control byte rejects the whole name, not
        // just that part.
        if (part == ".." || part.find_first_of("\\:") != std::string::npos ||
            std::any_of(part.begin(), part.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            return {};
        out += (out.empty() ? "" : "/") + part;
    }
    return out;
}

// The value of the "path" record of a PAX extended header ("<length> path=<value>\n"...).
std::string paxPath(const std::string& data)
{
    // Each record's length counts its own digits, the space and the trailing newline, so "18
    // path=kit/a.wav\n" is 18 bytes and yields "kit/a.wav".
    size_t at = 0;
    while (at < data.size()) {
        const size_t space = data.find(' ', at);
        if (space == std::string::npos)
            break;
        const unsigned long length = std::strtoul(data.c_str() + at, nullptr, 10);
        // A length of zero, a length running past the data, or a length no longer than its own
        // digits stops the scan with no path.
        if (length == 0 || at + length > data.size() || length <= space - at)
            break;
        // The record without its length, its space and its trailing newline.
        const std::string record = data.substr(space + 1, at + length - space - 2);
        if (record.rfind("path=", 0) == 0)
            return record.substr(5);
        at += length;
    }
    return {};
}

class Extractor
{
public:
    Extractor(const std::string& archive, const std::string& destination,
              std::vector<std::string>& warnings, std::string& error)
        : archive_(archive),
          destination_(platform::pathFromUtf8(destination)),
          warnings_(warnings),
          error_(error)
    {}

    bool run()
    {
        // gzopen reads a file without a gzip header as plain data, so uncompressed archives take
        // the same path.
        GzFile file(gzopen(archive_.c_str(), "rb"));
        if (!file)
            return fail(std::string("cannot open the archive: ") + std::strerror(errno));
        gzbuffer(file.get(), 1 << 16);
        std::string longName;
        std::string paxName;
        size_t entries = 0;
        uint8_t header[kBlock];
        for (;;) {
            if (!readExactly(file.get(), header, kBlock))
                return entries > 0 ? true : fail("not a kit archive (too short or damaged)");
            if (std::all_of(header, header + kBlock, [](uint8_t b) { return b == 0; }))
                return true;  // the end-of-archive block
            // The checksum test on the first header is what tells a tar archive apart from any
            // other file.
            if (!checksumMatches(header))
                return fail(entries == 0 ? "not a kit archive (no tar header)"
                                         : "damaged archive (a header's checksum is wrong)");
            // Extended headers count as entries too.
            if (++entries > kMaxArchiveEntries)
                return fail("more than " + std::to_string(kMaxArchiveEntries) + " entries");
            uint64_t size = 0;
            if (!fieldNumber(header + 124, 12, size))
                return fail("damaged archive (an entry's size is unreadable)");
            const char type = static_cast<char>(header[156]);
            std::string name = fieldText(header, 100);
            const std::string prefix = fieldText(header + 345, 155);
            // In the ustar format, a non-empty prefix holds the leading folders of a name longer
            // than 100 bytes.
            if (std::memcmp(header + 257, "ustar", 5) == 0 && !prefix.empty())
                name = prefix + "/" + name;
            // Precedence: a GNU long name ('L') replaces the header name, and a PAX path ('x')
            // replaces both.
            if (!longName.empty())
                name = longName;
            if (!paxName.empty())
                name = paxName;
            // Pending long and PAX names belong to the next real entry only; clearing them after
            // that entry keeps them from renaming later entries, while a run of several extension
            // headers keeps them.
            if (type != 'L' && type != 'x' && type != 'K' && type != 'g') {
                longName.clear();
                paxName.clear();
            }

            // GNU long names and long link names, and PAX local and global headers, carry data for
            // later entries; only 'L' and 'x' supply a name here, while 'K' and 'g' are read and
            // dropped.
            if (type == 'L' || type == 'x' || type == 'g' || type == 'K') {
                if (size > kMaxNameBytes * 4)
                    return fail("damaged archive (an extended header is too long)");
                // The data is read with its padding so the stream stays on a block boundary, then
                // trimmed to the stated size.
                std::string data(static_cast<size_t>(paddedSize(size)), '\0');
                if (!readExactly(file.get(), data.data(), data.size()))
                    return fail("the archive ends inside an entry");
                data.resize(static_cast<size_t>(size));
                if (type == 'L')
                    longName = std::string(data.c_str());
                else if (type == 'x')
                    paxName = paxPath(data);
                continue;
            }
            const std::string relative = safeRelativePath(name);
            // '0' and NUL mark a regular file in new and old tar, '7' marks a contiguous file, and
            // '5' marks a folder.
            const bool regular = type == '0' || type == '\0' || type == '7';
            const bool folder = type == '5';
            std::string skip;
            if (relative.empty())
                skip = "its name leaves the kit folder or is not valid";
            else if (type == '1' || type == '2')
                skip = "links are not extracted";
            else if (!regular && !folder)
                skip = "only files and folders are extracted";
            else if (regular && size > kMaxArchiveFileBytes)
                skip = "larger than 2 GB";
            // A skipped entry still has its padded data consumed, so the next header is read from
            // the right place.
            if (!skip.empty()) {
                warnings_.push_back(archive_ + ": entry \"" + name + "\" is left out: " + skip);
                if (!skipBytes(file.get(), paddedSize(size)))
                    return fail("the archive ends inside an entry");
                continue;
            }
            const fs::path target = destination_ / platform::pathFromUtf8(relative);
            if (folder) {
                if (!makeFolder(target))
                    return false;
                // A folder's data, normally none, is consumed like any other entry's.
                if (!skipBytes(file.get(), paddedSize(size)))
                    return fail("the archive ends inside an entry");
                continue;
            }
            // The size is counted before extraction, so a duplicate entry that extractFile then
            // skips also adds to the total.
            total_ += size;
            if (total_ > kMaxArchiveBytes)
                return fail("the archive unpacks to more than 4 GB");
            if (!makeFolder(target.parent_path()) || !extractFile(file.get(), target, size))
                return false;
            // Each extracted drumkit.xml is recorded; kitFolder chooses among them afterwards.
            if (target.filename() == "drumkit.xml")
                found_.push_back(target);
        }
    }

    // The shallowest drumkit.xml.
    std::string kitFolder() const
    {
        // The path with the fewest components wins; on a tie, the strict comparison keeps the one
        // extracted first.
        const fs::path* best = nullptr;
        for (const fs::path& p : found_) {
            if (best == nullptr ||
                std::distance(p.begin(), p.end()) < std::distance(best->begin(), best->end()))
                best = &p;
        }
        // Empty when no drumkit.xml was extracted, which extractKitArchive turns into an error.
        return best == nullptr ? std::string() : platform::utf8FromPath(best->parent_path());
    }

private:
    bool fail(const std::string& cause)
    {
        // Always returns false, so callers can write return fail(...).
        error_ = archive_ + ": " + cause;
        return false;
    }

    // Folders are made one level at a time, and a level that exists must be a real folder (no
    // link), so that nothing is written outside the destination.
    bool makeFolder(const fs::path& folder)
    {
        std::error_code ec;
        fs::path at = destination_;
        // For the destination itself, such as the parent of a top-level file, the relative path is
        // "." and nothing is created.
        const fs::path relative = folder.lexically_relative(destination_);
        for (const auto& part : relative) {
            if (part == ".")
                continue;
            at /= part;
            // symlink_status does not follow links, so a link where a folder should be counts as
            // an existing non-folder and fails the entry.
            const fs::file_status status = fs::symlink_status(at, ec);
            if (fs::is_directory(status))
                continue;
            if (fs::exists(status))
                return fail("entry \"" + platform::utf8FromPath(relative) +
                            "\" meets a file of the same name");
            if (!fs::create_directory(at, ec))
                return fail("cannot create " + platform::utf8FromPath(at) + ": " + ec.message());
        }
        return true;
    }

    bool extractFile(gzFile file, const fs::path& target, uint64_t size)
    {
        std::error_code ec;
        // A name already present, whether file, folder or link, is not overwritten; the entry's
        // data is skipped and the first copy stays.
        if (fs::exists(fs::symlink_status(target, ec))) {
            warnings_.push_back(archive_ + ": entry \"" + platform::utf8FromPath(target) +
                                "\" comes twice; the first is kept");
            return skipBytes(file, paddedSize(size)) ? true
                                                     : fail("the archive ends inside an entry");
        }
#if defined(_WIN32)
        // Mode "x" opens exclusively, so the open fails if anything has appeared at the target
        // since the check above.
        std::FILE* out = _wfopen(target.c_str(), L"wbx");
#else
        std::FILE* out = std::fopen(target.c_str(), "wbx");
#endif
        if (out == nullptr)
            return fail("cannot create " + platform::utf8FromPath(target) + ": " +
                        std::strerror(errno));
        char buffer[65536];
        uint64_t left = size;
        bool ok = true;
        // errno is saved right at the failure, because fclose and later calls may change it.
        int cause = 0;
        while (ok && left > 0) {
            const size_t chunk = static_cast<size_t>(std::min<uint64_t>(left, sizeof buffer));
            // A truncated stream fails at once; the partial file stays for the caller to remove.
            if (!readExactly(file, buffer, chunk)) {
                std::fclose(out);
                return fail("the archive ends inside " + platform::utf8FromPath(target));
            }
            if (std::fwrite(buffer, 1, chunk, out) != chunk) {
                ok = false;
                cause = errno;
            }
            left -= chunk;
        }
        // fclose can report a buffered write error, which counts only when no earlier error was
        // saved.
        if (std::fclose(out) != 0 && ok) {
            ok = false;
            cause = errno;
        }
        if (!ok)
            return fail("cannot write " + platform::utf8FromPath(target) + ": " +
                        std::strerror(cause));
        // Only the padding after the data remains, for example 24 bytes after a 1000-byte file.
        return skipBytes(file, paddedSize(size) - size) ? true
                                                        : fail("the archive ends inside an entry");
    }

    std::string archive_;
    fs::path destination_;
    // The caller's warning list and error text, which must outlive the Extractor.
    std::vector<std::string>& warnings_;
    std::string& error_;
    // Sum of the sizes of the regular-file entries extracted so far, checked against
    // kMaxArchiveBytes.
    uint64_t total_ = 0;
    std::vector<fs::path> found_;
};

}  // namespace

bool isKitArchive(const std::string& path)
{
    std::error_code ec;
    // Any regular file counts; a folder, or a path whose status cannot be read, does not.
    return fs::is_regular_file(platform::pathFromUtf8(path), ec);
}

bool extractKitArchive(const std::string& archive, const std::string& destination,
                       std::string& kitFolder, std::vector<std::string>& warnings,
                       std::string& error)
{
    Extractor extractor(archive, destination, warnings, error);
    if (!extractor.run())
        return false;
    kitFolder = extractor.kitFolder();
    if (kitFolder.empty()) {
        error = archive + ": the archive holds no drumkit.xml";
        return false;
    }
    return true;
}

}  // namespace bf::kitimport
