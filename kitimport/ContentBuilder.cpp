#include "kitimport/ContentBuilder.h"

#include "kitimport/AudioFile.h"
#include "kitimport/ContentFileWriter.h"
#include "kitimport/Dither.h"
#include "kitimport/HydrogenKit.h"
#include "kitimport/InstDefWriter.h"
#include "kitimport/Resample.h"
#include "kitimport/Shaping.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

namespace bf::kitimport {
namespace {

// Stored sounds peak just below full scale, so that dither never clips.
constexpr double kStoredPeak = 0.98;

double dbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

// One recording as one piece uses it: a distinct entry of the sound table.
struct SoundJob
{
    std::string file;
    const PieceSpec* piece = nullptr;
    size_t pieceIndex = 0;
    double semitones = 0.0;
    double trimDb = 0.0;
    double playGain = 1.0;  // linear gain from the kit, the layer, the piece and the map
    AudioBuffer audio;
    AudioBuffer second;  // compressed version, when the piece blends
    std::vector<int16_t> data;
    std::vector<int16_t> data1;
    int channels = 0;
    uint64_t frames = 0;
    double vol = 1.0;
    std::string error;
};

// Runs fn(i) for i in [0, count) on `threads` workers.
template <typename Fn>
void runParallel(size_t count, unsigned threads, Fn fn)
{
    if (count == 0) {
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++) {
            fn(i);
        }
    };
    const unsigned extra = std::min<unsigned>(threads, static_cast<unsigned>(count)) - 1;
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < extra; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (auto& thread : pool) {
        thread.join();
    }
}

// Reads, resamples and shapes one recording.
void prepare(SoundJob& job)
{
    const PieceSpec& p = *job.piece;
    if (!readAudioFile(job.file, job.audio, job.error) ||
        !resample(job.audio, kContentRate, job.semitones, job.error)) {
        return;
    }
    applyLowCut(job.audio, p.lowCutHz);
    applyHighCut(job.audio, p.highCutHz);
    if (p.cutSeconds > 0.0) {
        cutWithFade(job.audio, p.cutSeconds, p.fadeOutSeconds);
    }
    trimTail(job.audio, job.trimDb);
    if (job.audio.frames() == 0) {
        job.error = "nothing left of " + job.file + " after shaping";
    }
}

// Makes the second version, then both 16-bit blocks. `reference` is the piece's loudest
// hit as played (peak times play gain): the compressor threshold is relative to it, so soft
// hits are compressed less than hard ones, as on a mixer channel.
void finish(SoundJob& job, double reference, uint64_t seed)
{
    const PieceSpec& p = *job.piece;
    double peak = peakOf(job.audio);
    if (p.blend) {
        CompressorSettings settings = p.compressor;
        const double threshold = reference * dbToGain(p.compressor.thresholdDb) / job.playGain;
        settings.thresholdDb = 20.0 * std::log10(std::max(threshold, 1e-9));
        job.second = job.audio;
        compress(job.second, settings);
        peak = std::max(peak, static_cast<double>(peakOf(job.second)));
    }
    const double scale = peak > 0.0 ? kStoredPeak / peak : 1.0;
    job.data = ditherTo16(job.audio, scale, seed * 2);
    if (p.blend) {
        job.data1 = ditherTo16(job.second, scale, seed * 2 + 1);
    }
    job.vol = job.playGain / scale;
    job.channels = job.audio.channelCount();
    job.frames = job.audio.frames();
    job.audio = AudioBuffer{};
    job.second = AudioBuffer{};
}

// Velocity layers of one kit instrument: its layers grouped by their upper velocity bound
// on the MIDI scale; layers that end at the same velocity become alternatives.
struct LayerPlan
{
    std::vector<int> tops;  // one per layer, rising, last = 127
    std::vector<std::vector<const KitLayer*>> layers;
};

LayerPlan planLayers(const KitInstrument& instrument)
{
    std::map<int, std::vector<const KitLayer*>> byTop;
    for (const KitLayer& layer : instrument.layers) {
        const int top = std::clamp(static_cast<int>(std::lround(layer.max * 127.0)), 1, 127);
        byTop[top].push_back(&layer);
    }
    LayerPlan plan;
    for (auto& [top, layers] : byTop) {
        // The loader reads at most 126 velocity layers; further ones join the last.
        if (plan.layers.size() == 126) {
            plan.layers.back().insert(plan.layers.back().end(), layers.begin(), layers.end());
            continue;
        }
        plan.tops.push_back(top);
        plan.layers.push_back(layers);
    }
    plan.tops.back() = 127;
    return plan;
}

// Leaves out the sounds whose recordings could not be read: each is taken from its layers
// (a layer left empty goes; the next louder layer takes over its velocities, the one below
// when the loudest goes), and the sound table closes up. False when a piece is left with no sound
// at all.
bool dropUnreadable(std::vector<std::unique_ptr<SoundJob>>& jobs, std::vector<PieceRecord>& records,
                    BuildReport& report, std::string& error)
{
    if (std::all_of(jobs.begin(), jobs.end(), [](const auto& job) { return job->error.empty(); })) {
        return true;
    }
    std::vector<size_t> newIndex(jobs.size(), SIZE_MAX);
    std::vector<std::unique_ptr<SoundJob>> kept;
    for (size_t i = 0; i < jobs.size(); ++i) {
        if (jobs[i]->error.empty()) {
            newIndex[i] = kept.size();
            kept.push_back(std::move(jobs[i]));
        } else {
            report.warnings.push_back(jobs[i]->error);
        }
    }
    for (size_t p = 0; p < records.size(); ++p) {
        PieceRecord& record = records[p];
        std::vector<int> tops;
        std::vector<std::vector<size_t>> layers;
        for (size_t k = 0; k < record.layerSounds.size(); ++k) {
            std::vector<size_t> sounds;
            for (size_t s : record.layerSounds[k]) {
                if (newIndex[s] != SIZE_MAX) {
                    sounds.push_back(newIndex[s]);
                }
            }
            if (sounds.empty()) {
                continue;
            }
            layers.push_back(std::move(sounds));
            tops.push_back(k < record.layerTops.size() ? record.layerTops[k] : 127);
        }
        if (layers.empty() && !record.layerSounds.empty() && !record.layerSounds[0].empty()) {
            error = "piece \"" + record.spec->name + "\": none of its recordings can be read";
            return false;
        }
        if (layers.empty()) {
            continue;  // a silent piece
        }
        tops.pop_back();
        record.layerTops = std::move(tops);
        record.layerSounds = std::move(layers);
        int sounds = 0;
        for (const auto& layer : record.layerSounds) {
            sounds += static_cast<int>(layer.size());
        }
        report.pieces[p].layers = static_cast<int>(record.layerSounds.size());
        report.pieces[p].sounds = sounds;
    }
    jobs = std::move(kept);
    return true;
}

std::string kitComment(const HydrogenKit& kit, const std::string& builtBy)
{
    std::string comment =
        "Built by " + builtBy + " from the Hydrogen drum kit \"" + kit.name + "\"";
    if (!kit.author.empty()) {
        comment += " by " + kit.author;
    }
    comment += ".";
    if (!kit.license.empty()) {
        comment += " " + kit.license;
    }
    return comment;
}

}  // namespace

bool buildContentFile(const std::string& kitFolder, const PieceMap& map, const std::string& outPath,
                      const BuildOptions& options, BuildReport& report, std::string& error)
{
    report = BuildReport{};
    HydrogenKit kit;
    if (!loadHydrogenKit(kitFolder, kit, error)) {
        return false;
    }
    return buildContentFile(kit, map, outPath, options, report, error);
}

bool buildContentFile(const HydrogenKit& kit, const PieceMap& map, const std::string& outPath,
                      const BuildOptions& options, BuildReport& report, std::string& error)
{
    const auto started = std::chrono::steady_clock::now();
    report = BuildReport{};

    // Plan every piece's layers and the distinct sounds they use, in sound-table order.
    std::vector<std::unique_ptr<SoundJob>> jobs;
    std::map<std::string, size_t> jobByKey;
    std::vector<PieceRecord> records(map.pieces.size());
    std::vector<std::unique_ptr<KitInstrument>> chosen;  // instruments cut to the map's files
    for (size_t index = 0; index < map.pieces.size(); ++index) {
        const PieceSpec& spec = map.pieces[index];
        if (spec.source.empty()) {
            // A silent piece keeps its place, so that the Ids after it stay what mutes, the
            // hi-hat split and the pedal (the sixth piece) expect.
            records[index].spec = &spec;
            records[index].layerSounds.resize(1);
            report.pieces.push_back({spec.name, "", 0, 0, 0.0});
            continue;
        }
        const KitInstrument* instrument = findInstrument(kit, spec.source);
        if (instrument == nullptr) {
            error = "piece \"" + spec.name + "\": the kit has no single instrument \"" +
                    spec.source + "\"";
            return false;
        }
        if (!spec.files.empty()) {
            chosen.push_back(std::make_unique<KitInstrument>());
            if (!chooseLayers(*instrument, spec.files, *chosen.back(), error)) {
                error = "piece \"" + spec.name + "\": " + error;
                return false;
            }
            instrument = chosen.back().get();
        }
        const LayerPlan plan = planLayers(*instrument);
        PieceRecord& record = records[index];
        record.spec = &spec;
        record.layerTops.assign(plan.tops.begin(), plan.tops.end() - 1);
        record.layerSounds.resize(plan.layers.size());
        report.pieces.push_back(
            {spec.name, instrument->name, static_cast<int>(plan.layers.size()), 0, 0.0});
        for (size_t k = 0; k < plan.layers.size(); ++k) {
            for (const KitLayer* layer : plan.layers[k]) {
                auto job = std::make_unique<SoundJob>();
                job->file = layer->file;
                job->piece = &spec;
                job->pieceIndex = index;
                job->semitones = layer->pitch + spec.semitones;
                job->trimDb = spec.hasTrim ? spec.trimDb : map.trimDb;
                job->playGain = instrument->volume * instrument->gain * layer->gain *
                                dbToGain(spec.gainDb + map.levelDb);
                // Pieces that use a recording the same way share its sound-table entry;
                // blended sounds depend on their piece's loudest hit, so they never do.
                char key[512];
                std::snprintf(key, sizeof key, "%g|%g|%g|%g|%g|%g|%.9g|%g|%d", job->semitones,
                              spec.lowCutHz, spec.highCutHz, spec.cutSeconds, spec.fadeOutSeconds,
                              job->trimDb, job->playGain, spec.maxComp,
                              spec.blend ? static_cast<int>(index) : -1);
                const std::string fullKey = job->file + "|" + key;
                auto [it, added] = jobByKey.emplace(fullKey, jobs.size());
                if (added) {
                    jobs.push_back(std::move(job));
                }
                record.layerSounds[k].push_back(it->second);
                report.pieces.back().sounds += 1;
            }
        }
    }

    unsigned threads = options.threads != 0 ? options.threads : std::thread::hardware_concurrency();
    threads = std::max(1u, threads);
    // Reading and resampling is most of the work; the second pass counts for a tenth.
    std::atomic<size_t> prepared{0};
    auto cancelled = [&] { return options.cancel != nullptr && options.cancel->load(); };
    runParallel(jobs.size(), threads, [&](size_t i) {
        if (cancelled()) {
            return;
        }
        prepare(*jobs[i]);
        if (options.progress) {
            options.progress(0.9 * static_cast<double>(++prepared) / jobs.size());
        }
    });
    if (cancelled()) {
        error = "cancelled";
        return false;
    }
    for (const auto& job : jobs) {
        if (!job->error.empty() && !options.skipUnreadable) {
            error = job->error;
            return false;
        }
    }
    if (options.skipUnreadable && !dropUnreadable(jobs, records, report, error)) {
        return false;
    }
    std::vector<double> reference(map.pieces.size(), 0.0);
    for (const auto& job : jobs) {
        double& r = reference[job->pieceIndex];
        r = std::max(r, peakOf(job->audio) * job->playGain);
        PieceSummary& summary = report.pieces[job->pieceIndex];
        summary.seconds =
            std::max(summary.seconds, static_cast<double>(job->audio.frames()) / kContentRate);
    }
    // Calibration: one gain for the whole kit puts its loudest hit where the map says. The
    // pieces keep their balance, and the compressors their thresholds relative to each piece's
    // loudest hit.
    const double loudest = *std::max_element(reference.begin(), reference.end());
    report.kitGainDb = map.levelDb;
    if (map.hasPeak && loudest > 0.0) {
        const double factor = dbToGain(map.peakDb) / loudest;
        for (const auto& job : jobs) {
            job->playGain *= factor;
        }
        for (double& r : reference) {
            r *= factor;
        }
        report.kitGainDb += 20.0 * std::log10(factor);
    }
    const double played = *std::max_element(reference.begin(), reference.end());
    report.loudestDb = played > 0.0 ? 20.0 * std::log10(played) : -INFINITY;
    runParallel(jobs.size(), threads, [&](size_t i) {
        finish(*jobs[i], reference[jobs[i]->pieceIndex], 0x5EED0000ull + i);
    });
    if (cancelled()) {
        error = "cancelled";
        return false;
    }

    // The data block: every sound's main version, then its second version, in table order.
    std::vector<SoundRecord> sounds(jobs.size());
    std::vector<const std::vector<int16_t>*> blocks;
    uint64_t offset = 0;
    for (size_t i = 0; i < jobs.size(); ++i) {
        const SoundJob& job = *jobs[i];
        SoundRecord& sound = sounds[i];
        sound.path = cleanUtf8(std::filesystem::path(job.file).filename().string());
        sound.channels = job.channels;
        sound.frames = job.frames;
        sound.rate = kContentRate;
        sound.vol = job.vol;
        sound.maxComp = job.piece->maxComp;
        sound.offset = offset;
        offset += job.data.size() * 2;
        blocks.push_back(&job.data);
        if (!job.data1.empty()) {
            sound.offset1 = static_cast<int64_t>(offset);
            offset += job.data1.size() * 2;
            blocks.push_back(&job.data1);
            ++report.secondVersions;
        }
    }

    // Offsets are read as 32-bit values, the second ones signed.
    if (offset > static_cast<uint64_t>(INT32_MAX)) {
        error = "the kit's samples need more than 2 GiB; use fewer or shorter recordings";
        return false;
    }
    KitIdentity info = map.info;
    if (!info.name.empty() && info.source.empty()) {
        info.source = "Hydrogen drum kit \"" + kit.name + "\"" +
                      (kit.author.empty() ? std::string() : " by " + kit.author);
    }
    if (!info.name.empty() && info.licence.empty()) {
        info.licence = kit.license;
    }
    const std::string xml = writeInstDef(records, sounds, kitComment(kit, options.builtBy), info);
    if (xml.find_first_of("\x01\x02") != std::string::npos) {
        error = "the definition document holds a byte of the content marker";
        return false;
    }
    if (!writeContentFile(outPath, xml, blocks, report.fileBytes, error)) {
        return false;
    }
    report.sounds = sounds.size();
    report.xmlBytes = xml.size();
    report.dataBytes = offset;
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return true;
}

}  // namespace bf::kitimport
