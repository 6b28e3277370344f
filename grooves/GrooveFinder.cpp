#include "grooves/GrooveFinder.h"

#include "grooves/GrooveLibrary.h"
#include "grooves/MidiFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <functional>
#include <new>
#include <numbers>

namespace bf {
namespace {

constexpr int32_t kNotes = 128;
constexpr int32_t kStepsPerWholeNote = 4 * GrooveFinder::kStepsPerBeat;
// Two onsets of a family closer than this are one stroke (a flam, a double trigger).
constexpr double kFlamSeconds = 0.03;
// The pulse the onsets keep: tried from this short ...
constexpr double kMinPulseSeconds = 0.045;
// ... to the beat of the slowest tempo, and at least this many pulses must fit the notes.
constexpr double kMinPulsesPlayed = 3.0;
// Pulse spacing of the search (ratio between neighbours).
constexpr double kPulseRatio = 1.01;
// The longest pulse whose strength reaches this share of the strongest is taken: a pulse and
// its divisions fit the notes equally well, and the division is not the pulse.
constexpr double kPulseShare = 0.8;
// Onsets further than this share of the pulse from the lattice are left out of its fit.
constexpr double kFitInlier = 0.3;
// The beat holds 1, 2, 3, 4 or 6 pulses (quarters, eighths, triplets, sixteenths, sextuplets).
constexpr int32_t kPulsesPerBeat[] = {1, 2, 3, 4, 6};
// A played onset counts fully within this time of an item onset, and not at all beyond the
// second figure; both are narrowed for fast pulses so that neighbours stay apart.
constexpr double kFullCreditSeconds = 0.025;
constexpr double kNoCreditSeconds = 0.06;
constexpr double kNoCreditPulseShare = 0.45;
// Onsets further than this many grid steps from the grid's origin (about 87,000 beats) are not
// placed on the grid: no played phrase is that long, and the step would not fit an int.
constexpr double kMaxGridSteps = 1 << 20;

struct Onset
{
    double seconds;
    int32_t family;
    int32_t voice;
};

// What an onset on another cymbal than the item's counts.
constexpr float kOtherVoiceCredit = 0.85f;
// A family weighs in by the onsets it holds on both sides, fully from this many on: a stray
// note of a family that the item lacks costs little, a missing part costs much.
constexpr float kFullWeightOnsets = 8.0f;
float familyWeight(int32_t onsets)
{
    return std::min(1.0f, static_cast<float>(onsets) / kFullWeightOnsets);
}
// Fills are scored under the readings whose best groove is at most this far from the best.
constexpr float kReadingMargin = 0.03f;
// The offsets whose kick, snare and tom onsets fit best are scored in full.
constexpr size_t kOffsetsScored = 3;

// How strongly onsets keep a pulse: the length of their mean phase vector (0..1), and the
// phase (seconds into the pulse).
struct PulseFit
{
    double strength = 0.0;
    double phase = 0.0;
};

PulseFit pulseFit(const std::vector<Onset>& onsets, double pulse)
{
    std::complex<double> sum;
    for (const Onset& o : onsets) {
        const double turns = o.seconds / pulse;
        const double angle = 2.0 * std::numbers::pi * (turns - std::floor(turns));
        sum += std::complex<double>(std::cos(angle), std::sin(angle));
    }
    PulseFit fit;
    fit.strength = std::abs(sum) / static_cast<double>(onsets.size());
    double angle = std::arg(sum);
    if (angle < 0.0)
        angle += 2.0 * std::numbers::pi;
    fit.phase = angle / (2.0 * std::numbers::pi) * pulse;
    return fit;
}

// A lattice origin + k x pulse through the onsets: least squares over the onsets near it.
// `fitPulse` false keeps the pulse (a host tempo) and fits the origin alone.
void fitLattice(const std::vector<Onset>& onsets, double& origin, double& pulse, bool fitPulse)
{
    for (int pass = 0; pass < 3; ++pass) {
        double n = 0, sk = 0, st = 0, skk = 0, skt = 0;
        for (const Onset& o : onsets) {
            const double k = std::round((o.seconds - origin) / pulse);
            const double residual = o.seconds - origin - k * pulse;
            if (std::abs(residual) > kFitInlier * pulse)
                continue;
            n += 1;
            sk += k;
            st += o.seconds;
            skk += k * k;
            skt += k * o.seconds;
        }
        if (n < 2)
            return;
        const double det = n * skk - sk * sk;
        if (fitPulse && det > 0.0) {
            const double p = (n * skt - sk * st) / det;
            if (!(p > 0.5 * pulse && p < 2.0 * pulse))
                return;
            pulse = p;
            origin = (st - p * sk) / n;
        } else {
            origin = (st - pulse * sk) / n;
        }
    }
}

}  // namespace

// One reading of the played notes: where the beat is, and the onsets on the grid under it.
struct GrooveFinder::Reading
{
    double beatSeconds = 0.5;
    int32_t pulseSteps = 3;  // offsets are tried in these steps
    int32_t length = 1;      // grid steps the notes span (first onset at step 0)
    std::array<int32_t, kDrumFamilyCount> played{};  // onsets per family
    struct Entry
    {
        int32_t step;  // may be -2..-1 for an onset played early at the start
        int32_t family;
        int32_t voice;  // cymbal voice, -1 for other families
        float credit;
    };
    std::vector<Entry> entries;
};

namespace {

// The played onsets of a reading folded onto a length of `steps`: by family, the steps touched
// and their credit, and for the cymbals the credit by voice. Shared by the items of that length.
struct Folded
{
    int32_t steps = 0;
    std::array<std::vector<uint16_t>, kDrumFamilyCount> step;
    std::array<std::vector<float>, kDrumFamilyCount> credit;
    std::vector<std::array<float, kCymbalVoiceCount>> voices;  // by cymbal entry
};

}  // namespace

// Per search: the folds of each reading by item length, the item's onsets counted up to each
// step, and the votes of the played onsets for each offset.
struct GrooveFinder::Scratch
{
    const Reading* readings = nullptr;
    std::vector<std::vector<Folded>> folds;  // by reading
    std::array<std::vector<uint16_t>, kDrumFamilyCount> prefix;
    std::array<std::vector<float>, kDrumFamilyCount> votes;
    std::vector<uint16_t> voted;
    std::vector<std::pair<float, int32_t>> offsets;  // (fit of the anchors, offset)
    std::vector<float> slot;                         // folding: credit by step
    std::vector<std::array<float, kCymbalVoiceCount>> slotVoices;

    explicit Scratch(size_t readings) : folds(readings)
    {
        for (int32_t f = 0; f < kDrumFamilyCount; ++f) {
            prefix[f].assign(kMaxItemSteps + 1, 0);
            votes[f].assign(kMaxItemSteps, 0.0f);
        }
        voted.reserve(kMaxItemSteps);
        offsets.reserve(kMaxItemSteps);
        slot.assign(kMaxItemSteps, 0.0f);
        slotVoices.assign(kMaxItemSteps, {});
    }
};

namespace {

const Folded& foldFor(std::vector<Folded>& folds,
                      const std::vector<GrooveFinder::Reading::Entry>& entries, int32_t steps,
                      std::vector<float>& slot,
                      std::vector<std::array<float, kCymbalVoiceCount>>& slotVoices)
{
    for (const Folded& f : folds)
        if (f.steps == steps)
            return f;
    Folded folded;
    folded.steps = steps;
    for (int32_t family = 0; family < kDrumFamilyCount; ++family) {
        std::vector<uint16_t> touched;
        for (const GrooveFinder::Reading::Entry& e : entries) {
            if (e.family != family)
                continue;
            int32_t at = e.step % steps;
            if (at < 0)
                at += steps;
            if (slot[static_cast<size_t>(at)] == 0.0f)
                touched.push_back(static_cast<uint16_t>(at));
            slot[static_cast<size_t>(at)] += e.credit;
            if (e.voice >= 0)
                slotVoices[static_cast<size_t>(at)][static_cast<size_t>(e.voice)] += e.credit;
        }
        for (const uint16_t at : touched) {
            folded.step[family].push_back(at);
            folded.credit[family].push_back(slot[at]);
            if (family == kCymbalFamily)
                folded.voices.push_back(slotVoices[at]);
            slot[at] = 0.0f;
            slotVoices[at] = {};
        }
    }
    folds.push_back(std::move(folded));
    return folds.back();
}

}  // namespace

int32_t drumFamily(int32_t note) noexcept
{
    switch (note) {
        case 35:
        case 36:
            return kKickFamily;
        case 37:
        case 38:
        case 39:
        case 40:
            return kSnareFamily;
        case 41:
        case 43:
        case 45:
        case 47:
        case 48:
        case 50:
            return kTomFamily;
        default:
            return cymbalVoice(note) >= 0 ? kCymbalFamily : kNoFamily;
    }
}

int32_t cymbalVoice(int32_t note) noexcept
{
    switch (note) {
        case 42:
        case 62:
            return 0;
        case 44:
        case 46:
            return 1;
        case 51:
        case 59:
            return 2;
        case 53:
            return 3;
        case 49:
        case 55:
        case 57:
            return 4;
        case 52:
            return 5;
        default:
            return -1;
    }
}

KitNotes identityKitNotes() noexcept
{
    KitNotes notes;
    for (int32_t n = 0; n < kNotes; ++n)
        notes[static_cast<size_t>(n)] = static_cast<int8_t>(n);
    return notes;
}

KitNotes kitNotesFor(const int8_t* noteMap) noexcept
{
    KitNotes notes = identityKitNotes();
    if (noteMap == nullptr)
        return notes;
    for (int32_t kitNote = 0; kitNote < kNotes; ++kitNote) {
        const int32_t now = noteMap[kitNote];
        if (now >= 0 && now < kNotes && now != kitNote &&
            notes[static_cast<size_t>(kitNote)] == kitNote)
            notes[static_cast<size_t>(kitNote)] = -1;
    }
    for (int32_t kitNote = 0; kitNote < kNotes; ++kitNote) {
        const int32_t now = noteMap[kitNote];
        if (now >= 0 && now < kNotes)
            notes[static_cast<size_t>(now)] = static_cast<int8_t>(kitNote);
    }
    return notes;
}

void readPlayedNotes(const uint8_t* data, size_t size, std::vector<PlayedNote>& notes,
                     double& tempo) noexcept
{
    notes.clear();
    tempo = 0.0;
    if (data == nullptr)
        return;
    try {
        MidiFile file;
        file.read(data, size);
        const double division = file.division() > 0 ? file.division() : 480.0;
        const double quarter = file.tempo() > 0.0 ? file.tempo() : 0.5;
        const MidiEventList& events = file.source();
        notes.reserve(static_cast<size_t>(events.count()));
        for (int32_t i = 0; i < events.count(); ++i) {
            const MidiEvent& e = events.storedEvent(i);
            if (!e.on || e.velocity <= 0)
                continue;
            PlayedNote p;
            p.seconds = e.tick / division * quarter;
            p.note = e.note;
            p.velocity = e.velocity;
            notes.push_back(p);
        }
        if (file.tempo() > 0.0)
            tempo = 60.0 / file.tempo();
    } catch (const std::exception&) {
        notes.clear();
    }
}

bool GrooveFinder::build(const GrooveLibrary& library) noexcept
{
    items_.clear();
    bits_.clear();
    onsets_.clear();
    grooveCount_ = 0;
    try {
        items_.reserve(library.itemCount());
        const auto& superStyles = library.superStyles();
        // Grooves first, then fills, so that each list is one range.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t s = 0; s < superStyles.size(); ++s) {
                const auto& styles = superStyles[s].styles;
                for (size_t st = 0; st < styles.size(); ++st) {
                    const auto& grooves = styles[st].grooves;
                    for (size_t g = 0; g < grooves.size(); ++g) {
                        const auto at = [](size_t i) { return static_cast<int16_t>(i); };
                        if (pass == 0) {
                            addItem(library, &grooves[g], at(s), at(st), at(g), -1);
                            continue;
                        }
                        for (size_t f = 0; f < grooves[g].fills.size(); ++f)
                            addItem(library, &grooves[g].fills[f], at(s), at(st), at(g), at(f));
                    }
                }
            }
            if (pass == 0)
                grooveCount_ = items_.size();
        }
    } catch (const std::exception&) {
        items_.clear();
        bits_.clear();
        onsets_.clear();
        grooveCount_ = 0;
        return false;
    }
    return !items_.empty();
}

void GrooveFinder::addItem(const GrooveLibrary& library, const void* itemPointer,
                           int16_t superStyle, int16_t style, int16_t groove, int16_t fill)
{
    const GrooveItem& source = *static_cast<const GrooveItem*>(itemPointer);
    if (source.index >= library.itemCount())
        return;
    const MidiEventList& notes = library.source(source);
    // The item's length: its bars, else up to its last note.
    double wholeNotes = static_cast<double>(notes.barCount()) * notes.barLength();
    if (!(wholeNotes > 0.0))
        for (int32_t i = 0; i < notes.count(); ++i)
            wholeNotes = std::max(wholeNotes, static_cast<double>(notes.storedEvent(i).position));
    const auto steps = static_cast<int32_t>(
        std::clamp(std::lround(wholeNotes * kStepsPerWholeNote), 0L, long{kMaxItemSteps}));
    if (steps <= 0)
        return;

    Item item;
    item.index = source.index;
    item.superStyle = superStyle;
    item.style = style;
    item.groove = groove;
    item.fill = fill;
    item.steps = static_cast<uint16_t>(steps);
    item.words = static_cast<uint16_t>((steps + 63) / 64);
    item.bits = static_cast<uint32_t>(bits_.size());
    bits_.resize(
        bits_.size() + static_cast<size_t>(item.words) * (kDrumFamilyCount + kCymbalVoiceCount), 0);
    uint64_t* bits = bits_.data() + item.bits;
    for (int32_t i = 0; i < notes.count(); ++i) {
        const MidiEvent& e = notes.storedEvent(i);
        if (!e.on || e.note < 0 || e.note >= kNotes || !(e.position >= 0.0f))
            continue;
        const int32_t family = drumFamily(e.note);
        long step = std::lround(static_cast<double>(e.position) * kStepsPerWholeNote);
        if (family == kNoFamily || step > steps)
            continue;
        step %= steps;  // a last note played a little early belongs to the start
        bits[family * item.words + step / 64] |= uint64_t{1} << (step % 64);
        if (const int32_t voice = cymbalVoice(e.note); voice >= 0 && family == kCymbalFamily)
            bits[(kDrumFamilyCount + voice) * item.words + step / 64] |= uint64_t{1} << (step % 64);
    }
    item.onset = static_cast<uint32_t>(onsets_.size());
    for (int32_t f = 0; f < kDrumFamilyCount; ++f) {
        uint16_t count = 0;
        for (int32_t step = 0; step < steps; ++step)
            if (bits[f * item.words + step / 64] >> (step % 64) & 1) {
                onsets_.push_back(static_cast<uint16_t>(step));
                ++count;
            }
        item.count[static_cast<size_t>(f)] = count;
    }
    items_.push_back(item);
}

float GrooveFinder::upperBound(const Item& item, const Reading& reading) const noexcept
{
    // Per family the best Dice figure any window could give (the item's onsets in a window lie
    // between the whole turns' and one turn more), over the least weight the families could
    // have.
    const int32_t turns = reading.length / item.steps;
    const bool partial = reading.length % item.steps != 0;
    float sum = 0.0f;
    float weights = 0.0f;
    for (int32_t f = 0; f < kDrumFamilyCount; ++f) {
        const int32_t total = item.count[static_cast<size_t>(f)];
        const int32_t played = reading.played[static_cast<size_t>(f)];
        const int32_t least = turns * total;
        const int32_t most = least + (partial ? total : 0);
        weights += familyWeight(played + least);
        if (played == 0 || most == 0)
            continue;
        const int32_t expected = std::clamp(played, std::max(least, 1), most);
        sum += familyWeight(played + most) * 2.0f * static_cast<float>(std::min(played, expected)) /
               static_cast<float>(played + expected);
    }
    return weights > 0.0f ? std::min(1.0f, sum / weights) : 1.0f;
}

void GrooveFinder::countOnsets(const Item& item, Scratch& scratch) const noexcept
{
    const int32_t n = item.steps;
    const uint16_t* onset = onsets_.data() + item.onset;
    for (int32_t f = 0; f < kDrumFamilyCount; ++f) {
        auto& prefix = scratch.prefix[f];
        const uint16_t count = item.count[static_cast<size_t>(f)];
        int32_t k = 0;
        for (int32_t step = 0; step <= n; ++step) {
            while (k < count && onset[k] < step)
                ++k;
            prefix[static_cast<size_t>(step)] = static_cast<uint16_t>(k);
        }
        onset += count;
    }
}

float GrooveFinder::score(const Item& item, const Reading& reading, Scratch& scratch) const
{
    const int32_t n = item.steps;
    const uint64_t* bits = bits_.data() + item.bits;
    const size_t readingIndex = static_cast<size_t>(&reading - scratch.readings);
    const Folded& folded =
        foldFor(scratch.folds[readingIndex], reading.entries, n, scratch.slot, scratch.slotVoices);

    // Item onsets in the window of the played notes: whole turns, then the rest from `from`.
    const int32_t turns = reading.length / n;
    const int32_t rest = reading.length % n;
    const auto windowCount = [&](int32_t f, int32_t from) {
        const auto& prefix = scratch.prefix[f];
        const int32_t total = prefix[static_cast<size_t>(n)];
        const int32_t to = from + rest;
        int32_t partial;
        if (to <= n)
            partial = prefix[static_cast<size_t>(to)] - prefix[static_cast<size_t>(from)];
        else
            partial =
                total - prefix[static_cast<size_t>(from)] + prefix[static_cast<size_t>(to - n)];
        return turns * total + partial;
    };
    const auto isSet = [&](int32_t row, int32_t at) {
        return (bits[row * item.words + (at >> 6)] >> (at & 63) & 1) != 0;
    };
    // Credit of the played onsets of family f that meet an item onset at `offset`.
    const auto met = [&](int32_t f, int32_t offset) {
        const auto& steps = folded.step[f];
        const auto& credit = folded.credit[f];
        float sum = 0.0f;
        for (size_t k = 0; k < steps.size(); ++k) {
            int32_t at = steps[k] + offset;
            if (at >= n)
                at -= n;
            if (!isSet(f, at))
                continue;
            if (f != kCymbalFamily) {
                sum += credit[k];
                continue;
            }
            // Full credit for the onsets on the item's own cymbal at that step.
            float same = 0.0f;
            for (int32_t v = 0; v < kCymbalVoiceCount; ++v)
                if (isSet(kDrumFamilyCount + v, at))
                    same += folded.voices[k][static_cast<size_t>(v)];
            same = std::min(same, credit[k]);
            sum += same + kOtherVoiceCredit * (credit[k] - same);
        }
        return sum;
    };
    // The family's Dice figure, weighted by familyWeight; `weights` sums the weights.
    const auto dice = [&](int32_t f, int32_t offset, float credit, float& weights) {
        const int32_t played = reading.played[static_cast<size_t>(f)];
        const int32_t expected = windowCount(f, offset);
        const float weight = familyWeight(played + expected);
        weights += weight;
        if (played == 0 || expected == 0)
            return 0.0f;
        credit = std::min({credit, static_cast<float>(played), static_cast<float>(expected)});
        return weight * 2.0f * credit / static_cast<float>(played + expected);
    };

    // Each played onset of kick, snare and toms (of the cymbals when nothing else was played)
    // votes for the offsets that put it on an item onset of its family; the offsets that fit
    // these best are scored in full.
    const bool anchors =
        reading.played[kKickFamily] + reading.played[kSnareFamily] + reading.played[kTomFamily] > 0;
    const uint16_t* onset = onsets_.data() + item.onset;
    for (int32_t f = 0; f < kDrumFamilyCount; ++f) {
        const uint16_t count = item.count[static_cast<size_t>(f)];
        if ((f != kCymbalFamily) == anchors) {
            auto& votes = scratch.votes[f];
            const auto& steps = folded.step[f];
            for (size_t k = 0; k < steps.size(); ++k)
                for (uint16_t j = 0; j < count; ++j) {
                    int32_t offset = onset[j] - steps[k];
                    if (offset < 0)
                        offset += n;
                    if (offset % reading.pulseSteps != 0)
                        continue;
                    if (scratch.votes[0][offset] + scratch.votes[1][offset] +
                            scratch.votes[2][offset] + scratch.votes[3][offset] ==
                        0.0f)
                        scratch.voted.push_back(static_cast<uint16_t>(offset));
                    votes[offset] += folded.credit[f][k];
                }
        }
        onset += count;
    }
    scratch.offsets.clear();
    for (const uint16_t offset : scratch.voted) {
        float fit = 0.0f;
        float weights = 0.0f;
        for (int32_t f = 0; f < kDrumFamilyCount; ++f)
            if ((f != kCymbalFamily) == anchors)
                fit += dice(f, offset, scratch.votes[f][offset], weights);
        scratch.offsets.emplace_back(weights > 0.0f ? fit / weights : 0.0f, offset);
    }
    for (const uint16_t offset : scratch.voted)
        for (auto& votes : scratch.votes)
            votes[offset] = 0.0f;
    scratch.voted.clear();
    if (scratch.offsets.empty())
        scratch.offsets.emplace_back(0.0f, 0);
    const size_t keep = std::min(kOffsetsScored, scratch.offsets.size());
    std::partial_sort(scratch.offsets.begin(),
                      scratch.offsets.begin() + static_cast<std::ptrdiff_t>(keep),
                      scratch.offsets.end(), [](const auto& a, const auto& b) {
                          return a.first != b.first ? a.first > b.first : a.second < b.second;
                      });

    float best = 0.0f;
    for (size_t k = 0; k < keep; ++k) {
        const int32_t offset = scratch.offsets[k].second;
        float sum = 0.0f;
        float weights = 0.0f;
        for (int32_t f = 0; f < kDrumFamilyCount; ++f)
            sum += dice(f, offset, met(f, offset), weights);
        if (weights > 0.0f)
            best = std::max(best, sum / weights);
    }
    return best;
}

bool GrooveFinder::search(std::span<const PlayedNote> notes, const KitNotes& kitNotes, double tempo,
                          size_t top, FinderResult& result) const noexcept
{
    result = FinderResult{};
    if (items_.empty())
        return false;
    try {
        // The onsets, in time order, one per stroke.
        std::vector<Onset> onsets;
        const size_t considered = std::min(notes.size(), size_t{kMaxNotes});
        onsets.reserve(considered);
        for (size_t i = 0; i < considered; ++i) {
            const PlayedNote& p = notes[i];
            if (p.note < 0 || p.note >= kNotes || p.velocity <= 0 || !std::isfinite(p.seconds))
                continue;
            const int32_t note = kitNotes[static_cast<size_t>(p.note)];
            const int32_t family = drumFamily(note);
            if (family != kNoFamily)
                onsets.push_back({p.seconds, family, cymbalVoice(note)});
        }
        std::stable_sort(onsets.begin(), onsets.end(),
                         [](const Onset& a, const Onset& b) { return a.seconds < b.seconds; });
        {
            std::array<double, kDrumFamilyCount> last;
            last.fill(-1e300);
            std::vector<Onset> strokes;
            strokes.reserve(onsets.size());
            for (const Onset& o : onsets) {
                if (o.seconds - last[static_cast<size_t>(o.family)] >= kFlamSeconds)
                    strokes.push_back(o);
                last[static_cast<size_t>(o.family)] = o.seconds;
            }
            onsets.swap(strokes);
        }
        if (onsets.size() < size_t{kMinOnsets})
            return false;
        // Times from the first onset keep the phase sums precise.
        const double start = onsets.front().seconds;
        for (Onset& o : onsets)
            o.seconds -= start;
        const double span = onsets.back().seconds;
        if (!(span > 0.0))
            return false;

        // The pulse: the longest that the onsets keep nearly as well as the best one.
        std::vector<std::pair<double, double>> pulses;  // (beat seconds, pulse seconds)
        const bool hostTempo = tempo > 0.0 && std::isfinite(tempo);
        double pulse = 0.0;
        if (hostTempo) {
            const double beat = 60.0 / tempo;
            std::array<double, std::size(kPulsesPerBeat)> strength{};
            double strongest = 0.0;
            for (size_t k = 0; k < std::size(kPulsesPerBeat); ++k) {
                strength[k] = pulseFit(onsets, beat / kPulsesPerBeat[k]).strength;
                strongest = std::max(strongest, strength[k]);
            }
            for (size_t k = 0; k < std::size(kPulsesPerBeat); ++k)
                if (strength[k] >= kPulseShare * strongest) {
                    pulse = beat / kPulsesPerBeat[k];
                    pulses.emplace_back(beat, pulse);
                    break;
                }
        } else {
            const double longest = std::min(60.0 / kMinTempo, span / kMinPulsesPlayed);
            std::vector<std::pair<double, double>> curve;  // (pulse, strength)
            for (double p = kMinPulseSeconds; p <= longest; p *= kPulseRatio)
                curve.emplace_back(p, pulseFit(onsets, p).strength);
            if (curve.size() < 3)
                return false;
            double strongest = 0.0;
            for (const auto& c : curve)
                strongest = std::max(strongest, c.second);
            for (size_t i = curve.size(); i-- > 0;) {
                const bool peak = (i == 0 || curve[i].second >= curve[i - 1].second) &&
                                  (i + 1 == curve.size() || curve[i].second >= curve[i + 1].second);
                if (peak && curve[i].second >= kPulseShare * strongest) {
                    pulse = curve[i].first;
                    break;
                }
            }
        }
        if (!(pulse > 0.0))
            return false;
        double origin = pulseFit(onsets, pulse).phase;
        fitLattice(onsets, origin, pulse, !hostTempo);
        // The lattice point nearest the first onset is step 0.
        origin += pulse * std::round((0.0 - origin) / pulse);
        if (!hostTempo)
            for (const int32_t k : kPulsesPerBeat) {
                const double bpm = 60.0 / (k * pulse);
                if (bpm >= kMinTempo && bpm <= kMaxTempo)
                    pulses.emplace_back(k * pulse, pulse);
            }
        if (pulses.empty())
            return false;

        std::vector<Reading> readings;
        readings.reserve(pulses.size());
        for (const auto& [beat, p] : pulses) {
            Reading r;
            r.beatSeconds = beat;
            r.pulseSteps =
                std::max<int32_t>(1, static_cast<int32_t>(std::lround(kStepsPerBeat * p / beat)));
            const double stepSeconds = beat / kStepsPerBeat;
            const double none = std::min(kNoCreditSeconds, kNoCreditPulseShare * p);
            const double full = std::min(kFullCreditSeconds, 0.6 * none);
            double last = 0.0;
            for (const Onset& o : onsets) {
                const double x = (o.seconds - origin) / stepSeconds;
                if (!(std::abs(x) <= kMaxGridSteps))
                    continue;
                last = std::max(last, x);
                // The two grid steps around the onset, each as far as the tolerance reaches.
                const auto below = static_cast<int32_t>(std::floor(x));
                for (int32_t s = below; s <= below + 1; ++s) {
                    const double distance = std::abs(x - s) * stepSeconds;
                    if (distance >= none)
                        continue;
                    const double credit =
                        distance <= full ? 1.0 : (none - distance) / (none - full);
                    r.entries.push_back({s, o.family, o.voice, static_cast<float>(credit)});
                }
                ++r.played[static_cast<size_t>(o.family)];
            }
            r.length = std::max<int32_t>(1, static_cast<int32_t>(std::lround(last)) + 1);
            readings.push_back(std::move(r));
        }

        // Every reading for the grooves; the fills only under the readings whose best groove
        // comes near the best of all (a fill is too short to choose the beat on its own).
        Scratch scratch(readings.size());
        scratch.readings = readings.data();
        std::vector<FinderMatch> matches(items_.size());
        std::vector<float> readingBest(readings.size(), 0.0f);
        std::vector<uint8_t> fillReadings(readings.size(), 1);
        const size_t wanted = std::max<size_t>(top, 1);
        std::vector<float> kept;
        kept.reserve(wanted + 1);
        for (size_t i = 0; i < items_.size(); ++i) {
            if (i == grooveCount_ && grooveCount_ > 0) {
                const float best = *std::max_element(readingBest.begin(), readingBest.end());
                for (size_t r = 0; r < readings.size(); ++r)
                    fillReadings[r] = readingBest[r] >= best - kReadingMargin;
            }
            const Item& item = items_[i];
            FinderMatch& m = matches[i];
            m.item = item.index;
            m.superStyle = item.superStyle;
            m.style = item.style;
            m.groove = item.groove;
            m.fill = item.fill;
            const bool isGroove = i < grooveCount_;
            if (i == grooveCount_)
                kept.clear();
            bool counted = false;
            for (size_t r = 0; r < readings.size(); ++r) {
                if (!isGroove && !fillReadings[r])
                    continue;
                // An item that cannot reach the last of the best kept so far is passed over.
                const float bound = upperBound(item, readings[r]);
                if (bound <= m.score || (kept.size() >= wanted && bound < kept.front()))
                    continue;
                if (!counted) {
                    countOnsets(item, scratch);
                    counted = true;
                }
                const float s = score(item, readings[r], scratch);
                if (i < grooveCount_)
                    readingBest[r] = std::max(readingBest[r], s);
                if (s > m.score) {
                    m.score = s;
                    m.tempo = static_cast<float>(60.0 / readings[r].beatSeconds);
                }
            }
            // The best `wanted` scores of the list so far, the lowest first (a min-heap).
            if (kept.size() < wanted || m.score > kept.front()) {
                kept.push_back(m.score);
                std::push_heap(kept.begin(), kept.end(), std::greater<>());
                if (kept.size() > wanted) {
                    std::pop_heap(kept.begin(), kept.end(), std::greater<>());
                    kept.pop_back();
                }
            }
        }
        const auto better = [](const FinderMatch& a, const FinderMatch& b) {
            return a.score != b.score ? a.score > b.score : a.item < b.item;
        };
        const auto rank = [&](size_t from, size_t to, std::vector<FinderMatch>& out) {
            const size_t n = std::min(top, to - from);
            const auto first = matches.begin() + static_cast<std::ptrdiff_t>(from);
            const auto last = matches.begin() + static_cast<std::ptrdiff_t>(to);
            std::partial_sort(first, first + static_cast<std::ptrdiff_t>(n), last, better);
            out.assign(first, first + static_cast<std::ptrdiff_t>(n));
        };
        rank(0, grooveCount_, result.grooves);
        rank(grooveCount_, matches.size(), result.fills);
        result.onsets = static_cast<int32_t>(onsets.size());
        result.tempo = result.grooves.empty() ? 0.0f : result.grooves.front().tempo;
        return true;
    } catch (const std::exception&) {
        result = FinderResult{};
        return false;
    }
}

}  // namespace bf
