#pragma once
// Reads a content file: finds the content marker, hands out the definition text in front of
// it and reads ranges of the sample data block behind it. The file is read once up to the
// marker; samples are read by position, from any number of threads at once. The file stays
// open only between open() and close() (or destruction); nothing refers to it after a load.
//
// A file that another process shrinks or rewrites while it is open gives short reads (a
// sound that cannot be read in full gets no samples), never a fault.
//
// Thread: open and close MT, during a load; read() from several threads at once.
#include "content/SampleSource.h"
#include "platform/ReadOnlyFile.h"

#include <memory>
#include <string>

namespace bf {

class ContentFileReader final : public SampleSource
{
public:
    ContentFileReader() = default;
    ~ContentFileReader() override;
    ContentFileReader(const ContentFileReader&) = delete;
    ContentFileReader& operator=(const ContentFileReader&) = delete;

    // Opens the file at `path` (UTF-8), finds the first content marker and reads the text in
    // front of it. False when the file cannot be opened or read, has no marker, or the text
    // is longer than kMaxDefinitionBytes; the reader is then closed.
    bool open(const std::string& path) noexcept;
    // The two steps of open(): the file alone (identity() is then known), then the text up to
    // the marker. A false result closes the reader.
    bool openFile(const std::string& path) noexcept;
    bool readDefinitionText() noexcept;
    void close() noexcept;

    const std::string& path() const noexcept { return path_; }
    // The file's identity when it was opened: a later load of a changed file can tell.
    const platform::FileIdentity& identity() const noexcept { return file_.identity(); }
    // Bytes of definition text: the offset of the content marker.
    size_t xmlLength() const noexcept { return xmlLength_; }
    // File offset of the first byte of the sample data block.
    uint64_t dataStart() const noexcept { return xmlLength_ + 8; }
    // The definition text (xmlLength() bytes and a final zero), handed over once.
    std::unique_ptr<char[]> takeXmlText() noexcept { return std::move(xmlText_); }

    uint64_t size() const noexcept override { return dataSize_; }
    bool read(uint64_t offset, size_t bytes, uint8_t* out) const noexcept override;

private:
    // Reads the file from its start until the marker; false without one.
    bool readText() noexcept;

    std::string path_;
    platform::ReadOnlyFile file_;
    size_t xmlLength_ = 0;
    uint64_t dataSize_ = 0;
    std::unique_ptr<char[]> xmlText_;
};

}  // namespace bf
