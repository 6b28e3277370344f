#pragma once
// Reads a content file: finds the content marker, hands out the definition text in front of
// it and reads ranges of the sample data block behind it. The file stays open only between
// open() and close() (or destruction); nothing refers to it after a load.
//
// Thread: MT, during a load.
#include "content/SampleSource.h"

#include <cstdio>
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
    void close() noexcept;

    const std::string& path() const noexcept { return path_; }
    // Bytes of definition text: the offset of the content marker.
    size_t xmlLength() const noexcept { return xmlLength_; }
    // File offset of the first byte of the sample data block.
    uint64_t dataStart() const noexcept { return xmlLength_ + 8; }
    // The definition text (xmlLength() bytes and a final zero), handed over once.
    std::unique_ptr<char[]> takeXmlText() noexcept { return std::move(xmlText_); }

    uint64_t size() const noexcept override { return dataSize_; }
    bool read(uint64_t offset, size_t bytes, uint8_t* out) noexcept override;

private:
    struct Closer
    {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };

    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
    size_t xmlLength_ = 0;
    uint64_t dataSize_ = 0;
    std::unique_ptr<char[]> xmlText_;
};

}  // namespace bf
