// MIDI export: the export folder, one groove or fill as its own file (cut to the slot's bars),
// and a composition of blocks as one file.
#include "grooves/GrooveExport.h"

#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "settings/FileHelpers.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace bf {
namespace {

constexpr char kSep = platform::kPathSeparator;
constexpr int32_t kFallbackDivision = 480;
constexpr int32_t kFormat = 1;
// Keeps a cut that is an exact number of ticks from rounding up to the next tick.
constexpr double kCutTolerance = 0.0000001;
// Notes held across a cut end this many ticks before it (at least; see cutEndTick).
constexpr uint32_t kMinCutGap = 2;
constexpr int32_t kCutGapDivisor = 96;

std::string withSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != kSep)
        folder += kSep;
    return folder;
}

// A file opened before anything is built for it, so that a path that cannot be written stops
// the export early; closed on every path out.
class OutputFile
{
public:
    explicit OutputFile(const std::string& path)
        : file_(path.empty() ? nullptr : platform::openFile(path, "wb"))
    {}
    ~OutputFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Writes the bytes and closes the file; true when all of it reached the file.
    bool writeAndClose(const uint8_t* data, size_t size)
    {
        if (file_ == nullptr || data == nullptr || size == 0)
            return false;
        const bool written = std::fwrite(data, 1, size, file_) == size;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return written && closed;
    }

private:
    std::FILE* file_;
};

bool isItemKind(int32_t kind)
{
    return kind == GrooveSlot::kGroove || kind == GrooveSlot::kFill;
}

// Resolves a copy of `record` as the groove or fill it addresses (never as a count query).
bool resolveItem(GrooveLibrary& library, const GrooveSlot& record, GrooveSlot& slot)
{
    slot = record;
    if (!isItemKind(slot.kind))
        return false;
    return library.resolveAs(slot.kind, false, slot) && slot.source != nullptr &&
           slot.resolved != nullptr;
}

int16_t offsetVelocity(int16_t velocity, int32_t offset)
{
    if (offset == 0 || velocity <= 0)
        return velocity;
    return static_cast<int16_t>(std::clamp<int64_t>(int64_t{velocity} + offset, 1, 127));
}

// The tick at which a groove cut to `bars` bars ends: the first tick at or after the cut, less
// a small gap so that the notes closed there end inside the last bar; 0 for a cut shorter than
// the gap.
uint32_t cutEndTick(int32_t bars, float barLength, uint32_t ticksPerWholeNote, int32_t division)
{
    const double exact = static_cast<double>(bars) * static_cast<double>(barLength) *
                             static_cast<double>(ticksPerWholeNote) -
                         kCutTolerance;
    const double cut = std::clamp(std::ceil(exact), 1.0,
                                  static_cast<double>(std::numeric_limits<uint32_t>::max()));
    const uint32_t gap = std::max(kMinCutGap, static_cast<uint32_t>(division / kCutGapDivisor));
    const auto cutTick = static_cast<uint32_t>(cut);
    return cutTick > gap ? cutTick - gap : 0;
}

// Earlier ticks first; at one tick note-offs before note-ons, then by note and velocity.
bool exportOrder(const MidiEvent& a, const MidiEvent& b)
{
    if (a.tick != b.tick)
        return a.tick < b.tick;
    if (a.on != b.on)
        return !a.on;
    if (a.note != b.note)
        return a.note < b.note;
    return a.velocity < b.velocity;
}

// The item's events as exported: cut (when `cutting`) at `endTick`, notes still open there
// closed, velocities offset, in export order. The notes are the stored ones; the note map
// applies when the file is written.
std::vector<MidiEvent> itemEvents(const MidiEventList& source, bool cutting, uint32_t endTick,
                                  int32_t velocityOffset)
{
    constexpr int kNotes = 256;  // a malformed file may carry data bytes up to 255
    std::array<int32_t, kNotes> open{};
    std::vector<MidiEvent> events;
    events.reserve(static_cast<size_t>(source.count()));
    for (int32_t i = 0; i < source.count(); ++i) {
        MidiEvent e = source.storedEvent(i);
        if (cutting) {
            if (e.on && e.tick > endTick)
                continue;
            if (!e.on)
                e.tick = std::min(e.tick, endTick);
        }
        if (e.note >= 0 && e.note < kNotes) {
            int32_t& count = open[static_cast<size_t>(e.note)];
            if (e.on)
                ++count;
            else if (count > 0)
                --count;
            else if (cutting)
                continue;  // an off without a note to end
        }
        e.velocity = offsetVelocity(e.velocity, velocityOffset);
        events.push_back(e);
    }
    if (cutting) {
        for (int note = 0; note < kNotes; ++note)
            for (int32_t k = 0; k < open[static_cast<size_t>(note)]; ++k)
                events.push_back(MidiEvent{static_cast<int16_t>(note), 0, 0.0f, endTick, false});
    }
    std::stable_sort(events.begin(), events.end(), exportOrder);
    return events;
}

bool writeMidiFile(MidiFile& midi, OutputFile& file)
{
    const std::vector<uint8_t>& bytes = midi.encode();
    return file.writeAndClose(bytes.data(), bytes.size());
}

bool exportItemUnchecked(GrooveLibrary* library, const GrooveSlot& record, const uint8_t* raw,
                         size_t size, bool importSignature, const std::string& path)
{
    if (library == nullptr || library->superStyles().empty()) {
        if (raw == nullptr || size == 0)
            return false;
        OutputFile file(path);
        return file.isOpen() && file.writeAndClose(raw, size);
    }

    GrooveSlot slot;
    if (!resolveItem(*library, record, slot))
        return false;
    if (raw == nullptr) {
        raw = slot.rawData;
        size = raw != nullptr && slot.size > 0 ? static_cast<size_t>(slot.size) : 0;
    }
    OutputFile file(path);
    if (!file.isOpen())
        return false;

    MidiFile item;
    item.read(raw, size);
    const int32_t division = item.division() < 1 ? kFallbackDivision : item.division();
    MidiFile out;
    out.setFormat(kFormat);
    out.setDivision(division);
    out.setTrackName(item.trackName());
    out.setTimeSignaturePresent(importSignature);
    const uint32_t ticksPerWholeNote = out.ticksPerWholeNote();

    // The header of the resolved list (time signature, bar length, note map), no events.
    MidiEventList& list = out.source();
    list.copyFrom(*slot.resolved, 0.0f);
    list.clear();

    const MidiEventList& source = *slot.source;
    const bool cutting = slot.kind == GrooveSlot::kGroove && slot.bars != GrooveSlot::kWholeItem;
    const uint32_t endTick =
        cutting ? cutEndTick(slot.bars, source.barLength(), ticksPerWholeNote, division) : 0;
    for (MidiEvent e : itemEvents(source, cutting, endTick, slot.velocityOffset)) {
        e.position = static_cast<float>(static_cast<double>(e.tick) / ticksPerWholeNote);
        if (!list.add(e))
            return false;
    }
    if (cutting)
        list.setBarCount(slot.bars);
    return writeMidiFile(out, file);
}

bool exportCompositionUnchecked(GrooveLibrary& library, std::span<const CompositionBlock> blocks,
                                int32_t velocityOffset, bool importSignature,
                                const std::string& path)
{
    if (blocks.empty())
        return false;
    // Every block is checked before the file is touched. The source lists stay valid: resolving
    // the next block only rewrites working lists.
    std::vector<const MidiEventList*> sources;
    sources.reserve(blocks.size());
    for (const CompositionBlock& block : blocks) {
        GrooveSlot slot;
        if (block.bars < 1 || block.bars > GrooveSlot::kWholeItem ||
            !resolveItem(library, block.slot, slot))
            return false;
        sources.push_back(slot.source);
    }
    OutputFile file(path);
    if (!file.isOpen())
        return false;

    MidiFile out;
    out.setFormat(kFormat);
    out.setDivision(kCompositionDivision);
    out.setTrackName(kCompositionTrackName);
    out.setTimeSignaturePresent(importSignature);
    const double ticksPerWholeNote = out.ticksPerWholeNote();
    MidiEventList& list = out.source();
    list.setTimeSignature(sources.front()->timeSignature());
    const double barLength = list.barLength();

    double start = 0.0;  // whole notes before the block
    for (size_t b = 0; b < blocks.size(); ++b) {
        const MidiEventList& source = *sources[b];
        const float end = source.barLength() * static_cast<float>(blocks[b].bars);
        const auto shift = static_cast<uint32_t>(std::min(
            start * ticksPerWholeNote, static_cast<double>(std::numeric_limits<uint32_t>::max())));
        for (int32_t i = 0; i < source.count(); ++i) {
            MidiEvent e = source.event(i);  // through the note map
            if (!(e.position < end))
                continue;
            e.position = static_cast<float>(e.position + start);
            e.tick += shift;
            e.velocity = offsetVelocity(e.velocity, velocityOffset);
            if (!list.add(e))
                return false;
        }
        start += barLength * blocks[b].bars;
    }
    return writeMidiFile(out, file);
}

}  // namespace

std::string exportFolder(const SettingsStore& store) noexcept
{
    try {
        std::string folder;
        if (std::optional<std::string> override = store.GetSettingsOverrideFolder())
            folder = std::move(*override);
        else if (const std::string& dev = store.folders().developerFolder;
                 !dev.empty() && IsDirectoryPath(dev))
            folder = dev;
        else
            folder = store.DocumentsSettingsFolder(false);
        folder = withSeparator(std::move(folder));
        return folder.size() <= kMaxPathBytes ? folder : std::string();
    } catch (...) {
        return {};
    }
}

std::string exportFolder() noexcept
{
    return exportFolder(SettingsStore());
}

std::string temporaryMidiPath(const SettingsStore& store) noexcept
{
    try {
        std::string folder = exportFolder(store);
        if (folder.empty())
            return {};
        folder += kTemporaryMidiName;
        return folder.size() <= kMaxPathBytes ? folder : std::string();
    } catch (...) {
        return {};
    }
}

std::string temporaryMidiPath() noexcept
{
    return temporaryMidiPath(SettingsStore());
}

bool exportItem(GrooveLibrary* library, const GrooveSlot& slot, const uint8_t* raw, size_t size,
                bool importSignature, const std::string& path) noexcept
{
    try {
        return exportItemUnchecked(library, slot, raw, size, importSignature, path);
    } catch (...) {  // out of memory
        return false;
    }
}

std::optional<CompositionBlock> makeCompositionBlock(GrooveLibrary& library,
                                                     const GrooveSlot& record) noexcept
{
    CompositionBlock block;
    if (!resolveItem(library, record, block.slot))
        return std::nullopt;
    const int32_t bars = block.slot.resolved->barCount();
    block.bars = std::clamp(bars, 1, GrooveSlot::kWholeItem);
    return block;
}

bool exportComposition(GrooveLibrary& library, std::span<const CompositionBlock> blocks,
                       int32_t velocityOffset, bool importSignature,
                       const std::string& path) noexcept
{
    try {
        return exportCompositionUnchecked(library, blocks, velocityOffset, importSignature, path);
    } catch (...) {  // out of memory
        return false;
    }
}

}  // namespace bf
