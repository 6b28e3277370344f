#pragma once
// SampleStore: a kit's sound table with every sound's samples at one sample rate. It is built
// once and never changed afterwards, so every kit of the process that loads the same content
// file at the same rate shares one store (SampleStore::acquire); the last kit to let go frees
// it. What a kit changes while it plays (its instruments, layers' last picks, split targets,
// random state) is the kit's own, never the store's.
//
// Samples are decoded from the 16-bit data and converted to the host rate in one pass, split
// across worker threads.
//
// Threads: building and acquiring allocate, read files and start worker threads (MT, never
// RT); acquire may wait for another thread that is building the same store. A built store is
// read-only: any thread, RT included.
#include "content/SoundEntry.h"
#include "platform/LargeBlock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bf {

class SampleSource;
class XmlDocument;
class XmlElement;

class SampleStore
{
public:
    ~SampleStore();
    SampleStore(const SampleStore&) = delete;
    SampleStore& operator=(const SampleStore&) = delete;

    // The store of the content file at `path` with its sounds converted to `rate` Hz (rate < 1:
    // kept at their recorded rates): the one another kit of the process already holds for the
    // same file and rate, else a new one built from the file. A file that changed on disk since
    // (other size, time or inode) counts as another file. Null when the file cannot be opened,
    // is no content file, or memory runs out.
    static std::shared_ptr<const SampleStore> acquire(const std::string& path,
                                                      int32_t rate) noexcept;

    // Builds the sound table of the definitions under `root`: in content mode with samples
    // from `samples` (null: none), in wave-folder mode (root FromFile = 1) from the wave files
    // in the root's folders Path and Path1. rate >= 1: every sound recorded at or below it is
    // converted to it as it is decoded; otherwise sounds keep their recorded rates. Null only
    // when memory runs out.
    static std::unique_ptr<SampleStore> build(const XmlElement& root, const SampleSource* samples,
                                              int32_t rate) noexcept;

    // Converts every sound recorded at or below `rate` Hz to that rate. Only for a store that
    // has not been shared (a store from acquire() never changes).
    void convertToRate(int32_t rate) noexcept;
    // Keeps the document the store was built from, for the kits that will share it. Only
    // before the store is shared.
    void adoptDefinitions(std::unique_ptr<XmlDocument> document) noexcept;

    // The parsed definitions of a store from acquire() (null for a built one): the kits that
    // share the store read their instruments from them instead of reading the file again.
    const XmlDocument* definitions() const noexcept { return definitions_.get(); }
    bool waveFolderMode() const noexcept { return waveFolderMode_; }
    // The rate the store was converted to; 0 when its sounds keep their recorded rates.
    int32_t rate() const noexcept { return rate_; }

    int32_t soundCount() const noexcept { return static_cast<int32_t>(sounds_.size()); }
    // The entry at `index`, or null when out of range.
    const SoundEntry* soundAt(int32_t index) const noexcept;
    // Index of the first entry with the same identity as `description` (equal Offset in
    // content mode, equal Path in wave-folder mode), or -1.
    int32_t findSound(const SoundEntry& description) const noexcept;
    // Bytes of sample memory the store holds.
    size_t sampleBytes() const noexcept { return sampleBytes_; }

private:
    SampleStore() = default;
    void readTable(const XmlElement& root);
    void loadContentSamples(const SampleSource& samples, int32_t rate);
    void loadWaveSamples(const std::string& path, const std::string& path1);
    // Storage for `count` floats, owned by the store; null without memory.
    float* allocate(size_t count) noexcept;

    std::vector<std::unique_ptr<SoundEntry>> sounds_;
    std::unordered_map<uint32_t, int32_t> byOffset_;
    std::unordered_map<std::string, int32_t> byPath_;
    bool waveFolderMode_ = false;
    int32_t rate_ = 0;
    // Sample memory: small blocks from the heap, large ones straight from the system.
    struct Block
    {
        std::unique_ptr<float[]> small;
        platform::LargeBlock large;
        size_t count = 0;
        float* data() const noexcept
        {
            return small ? small.get() : static_cast<float*>(large.data());
        }
    };
    std::vector<Block> memory_;
    size_t sampleBytes_ = 0;
    std::unique_ptr<XmlDocument> definitions_;
};

}  // namespace bf
