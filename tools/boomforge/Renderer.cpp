/*
 * Hosts the VST3 instrument offline and renders it to stereo blocks. findBundle locates the
 * bundle. Renderer::open loads the module, creates the instance, asks for eight stereo buses,
 * optionally rewrites the state to name a kit, sets up offline processing, sends a seed, checks
 * the messages sent during set-up and makes the process block. render works only after a
 * successful open: block by block it delivers scheduled messages and song MIDI events, sums the
 * buses into one stereo pair and hands each block to the sink until the tail ends.
 */
#include "tools/boomforge/Renderer.h"

#include "engine/Plug.h"
#include "engine/StateExtension.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "platform/FileSystem.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#ifndef BF_BUILT_BUNDLE
// An empty default means the build adds no built-in bundle candidate; findBundle checks this.
#define BF_BUILT_BUNDLE ""
#endif

using namespace Steinberg;

namespace bf::tool {
namespace {

// Eight stereo output buses, all summed into a single left/right pair by render.
constexpr int32_t kBuses = 8;
// The input event capacity per block. kDataBytes allows three bytes per event, the size of the
// controller data events that render adds.
constexpr int32_t kEventCapacity = 4096;
constexpr size_t kDataBytes = 3 * kEventCapacity;
// Tail rendered after the last event: until this long a stretch is silent, at most kMaxTail.
constexpr double kSilentStretch = 0.5;
constexpr double kMaxTail = 30.0;
constexpr float kSilence = 1.0e-6f;  // -120 dBFS
// The m2eint value of an idmessage2editor message that open treats as "no kit found".
constexpr int64_t kKitMissingNotice = 174;

// False for an empty path or on any filesystem error.
bool isDirectory(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(platform::pathFromUtf8(path), ec);
}

// An environment variable as UTF-8; "" when unset.
std::string environment(const char* name)
{
#if defined(_WIN32)
    // The narrow environment is in the system code page; the wide one holds every name.
    const std::wstring wide(name, name + std::strlen(name));
    // The value is converted to UTF-8 through a filesystem path.
    const wchar_t* value = ::_wgetenv(wide.c_str());
    return value != nullptr ? platform::utf8FromPath(std::filesystem::path(value)) : "";
#else
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
#endif
}

}  // namespace

// An explicit path is the only candidate and is accepted if it exists at all, file or folder.
// Otherwise the candidates are tried in order (the environment variable, the built bundle, then
// the platform's VST3 folders), and the first one that is a directory wins. tried lists every path
// checked, separated by commas; an empty return means none matched.
std::string findBundle(const std::string& explicitPath, std::string& tried)
{
    tried.clear();
    if (!explicitPath.empty()) {
        tried = explicitPath;
        std::error_code ec;
        return std::filesystem::exists(platform::pathFromUtf8(explicitPath), ec) ? explicitPath
                                                                                 : "";
    }
    std::vector<std::string> candidates;
    if (const std::string env = environment("BOOMFORGE_BUNDLE"); !env.empty())
        candidates.push_back(env);
    if (*BF_BUILT_BUNDLE != '\0')
        candidates.emplace_back(BF_BUILT_BUNDLE);
#if defined(_WIN32)
    // The system-wide and the per-user VST3 folders.
    if (const std::string common = environment("COMMONPROGRAMFILES"); !common.empty())
        candidates.push_back(common + "\\VST3\\Boomforge64.vst3");
    if (const std::string local = environment("LOCALAPPDATA"); !local.empty())
        candidates.push_back(local + "\\Programs\\Common\\VST3\\Boomforge64.vst3");
#else
    if (const std::string home = environment("HOME"); !home.empty())
        candidates.push_back(home + "/.vst3/Boomforge64.vst3");
    candidates.emplace_back("/usr/local/lib/vst3/Boomforge64.vst3");
    candidates.emplace_back("/usr/lib/vst3/Boomforge64.vst3");
#endif
    for (const std::string& c : candidates) {
        // For example, two failed candidates leave tried as "A, B".
        tried += (tried.empty() ? "" : ", ") + c;
        if (isDirectory(c))
            return c;
    }
    return "";
}

struct Renderer::Impl
{
    std::unique_ptr<host::Module> module;
    IPtr<host::HostContext> context;
    std::unique_ptr<host::PluginInstance> instance;
    std::unique_ptr<host::ProcessBlock> block;

    // Teardown order matters: the block is released first, then processing and activation are
    // switched off, and the instance is destroyed before the module whose code it runs.
    ~Impl()
    {
        block.reset();
        if (instance) {
            instance->setProcessing(false);
            instance->setActive(false);
        }
        instance.reset();  // before the module that holds its code
        module.reset();
    }
};

Renderer::Renderer() = default;
Renderer::~Renderer() = default;

bool Renderer::open(const std::string& bundlePath, const RenderSettings& settings,
                    std::string& error)
{
    // Opening again replaces the previous Impl and destroys its instance. After a failure, block
    // stays null, so render refuses to run.
    impl_ = std::make_unique<Impl>();
    settings_ = settings;
    Impl& p = *impl_;
    p.module = host::Module::load(bundlePath, error);
    if (!p.module) {
        error = "cannot load the plug-in bundle " + bundlePath + ": " + error;
        return false;
    }
    p.context = host::HostContext::make("boomforge");
    p.instance = host::PluginInstance::create(*p.module, *p.context, error);
    if (!p.instance) {
        error = "cannot create the instrument from " + bundlePath + ": " + error;
        return false;
    }
    host::PluginInstance& instance = *p.instance;
    if (instance.setBusArrangements(kBuses) != kResultOk) {
        error = "the instrument refused eight stereo outputs";
        return false;
    }
    instance.activateDefaultBuses();
    if (!settings.kit.empty()) {
        // The kit is chosen as a project chooses it: the state names it after the chunk.
        host::Bytes state;
        // The state must hold at least the fixed chunk. It is cut to exactly that chunk, dropping
        // anything after it, and an extension naming the kit is appended.
        if (instance.getState(state) != kResultOk || state.size() < CPlug::kChunkSize) {
            error = "the instrument gave no state to choose the kit in";
            return false;
        }
        state.resize(CPlug::kChunkSize);
        StateExtensionWriter extension;
        extension.add(kKitRecordTag, kitRecordPayload(settings.kit));
        state.insert(state.end(), extension.bytes().begin(), extension.bytes().end());
        if (instance.setState(state) != kResultOk) {
            error = "the instrument refused the state naming kit " + settings.kit;
            return false;
        }
    }
    // Offline mode, at the requested rate and maximum block size.
    if (instance.setupProcessing(settings.sampleRate, settings.block, Vst::kOffline) != kResultOk) {
        error = "the instrument refused the set-up (rate " + std::to_string(settings.sampleRate) +
                " Hz, block " + std::to_string(settings.block) + ")";
        return false;
    }
    instance.setActive(true);
    instance.setProcessing(true);
    // The seed is sent only when the settings ask for one.
    if (settings.seeded &&
        instance.sendToProcessor("randomseed", {{"value", static_cast<int64_t>(settings.seed)}}) !=
            kResultOk) {
        error = "the instrument refused the seed";
        return false;
    }

    // Scans the messages the processor sent to the controller during set-up. The kit-missing
    // notice fails open, and a pitchnamedefs message with a count sets pieceCount_; without one,
    // pieceCount_ keeps its value.
    for (const host::MessageRecord& m :
         instance.messages(host::PluginInstance::Direction::processorToController)) {
        if (m.id == "idmessage2editor" && m.get<int64_t>("m2eint") == kKitMissingNotice) {
            error =
                "the instrument found no kit: the content file Boomforge-Content.bfg is "
                "missing beside " +
                p.module->path() +
                " (build it with the target bf_content_file, or name its folder in "
                "Boomforge-Settings.txt there)";
            return false;
        }
        if (m.id == "pitchnamedefs") {
            if (const auto count = m.get<int64_t>("count"))
                pieceCount_ = static_cast<int32_t>(*count);
        }
    }

    host::ProcessConfig config;
    config.maxBlock = settings.block;
    config.numOutputBuses = kBuses;
    config.processMode = Vst::kOffline;
    config.eventCapacity = kEventCapacity;
    config.eventDataBytes = kDataBytes;
    p.block = instance.makeProcessBlock(config);
    // Makes all eight output buses available to the plug-in.
    p.block->outputs().offer(kBuses);
    return true;
}

bool Renderer::render(const SmfSong& song, const BlockSink& sink, const ProgressSink& progress,
                      std::string& error, const std::vector<ScheduledMessage>& messages)
{
    if (!impl_ || !impl_->block) {
        error = "the renderer is not open";
        return false;
    }
    host::ProcessBlock& pb = *impl_->block;
    const double rate = settings_.sampleRate;
    const int32_t blockFrames = settings_.block;

    Vst::ProcessContext context{};
    context.sampleRate = rate;
    // Tempo precedence: the settings' tempo, then the song's first tempo, then 120 bpm.
    context.tempo = settings_.tempo > 0.0   ? settings_.tempo
                    : song.firstTempo > 0.0 ? song.firstTempo
                                            : 120.0;
    // The time signature is always reported as 4/4.
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid |
                    Vst::ProcessContext::kTimeSigValid;
    pb.setContext(context);

    std::vector<float> left(static_cast<size_t>(blockFrames));
    std::vector<float> right(static_cast<size_t>(blockFrames));
    const auto frameOf = [rate](double seconds) {
        return static_cast<int64_t>(std::llround(seconds * rate));
    };
    const int64_t songEnd = frameOf(song.lengthSeconds);
    // A negative tail setting means an automatic tail that lasts at most kMaxTail; the loop can
    // stop earlier at the silence check below. A tail of zero or more runs exactly to maxEnd.
    const int64_t maxEnd = songEnd + frameOf(settings_.tail >= 0.0 ? settings_.tail : kMaxTail);
    // For example, 0.5 s is 24000 frames at 48000 Hz.
    const int64_t silentNeeded = frameOf(kSilentStretch);
    int64_t silentRun = 0;
    size_t next = 0;
    size_t nextMessage = 0;
    int64_t position = 0;

    while (position < maxEnd) {
        // The automatic tail stops only when the song time is over, all events and messages are
        // consumed, and at least kSilentStretch of consecutive output has been silent.
        if (settings_.tail < 0.0 && position >= songEnd && next >= song.events.size() &&
            nextMessage >= messages.size() && silentRun >= silentNeeded)
            break;
        // Messages are taken in vector order, and taking stops at the first one still in the
        // future, so only a list sorted by frame is delivered on time.
        for (; nextMessage < messages.size() && messages[nextMessage].frame <= position;
             ++nextMessage) {
            const ScheduledMessage& m = messages[nextMessage];
            if (impl_->instance->sendToProcessor(m.id, m.attributes) != kResultOk) {
                error = "the instrument refused the message \"" + m.id + "\"";
                return false;
            }
        }
        int64_t blockEnd = std::min<int64_t>(position + blockFrames, maxEnd);
        if (nextMessage < messages.size())
            blockEnd = std::min(blockEnd, messages[nextMessage].frame);
        int32_t frames = static_cast<int32_t>(blockEnd - position);
        host::EventList& events = pb.inputEvents();
        while (next < song.events.size()) {
            const SmfEvent& e = song.events[next];
            // An event that falls before the block is clamped to the block's first frame instead
            // of being skipped.
            const int64_t at = std::max<int64_t>(frameOf(e.seconds), position);
            if (at >= position + frames)
                break;
            // The list counts as full at one below its capacity.
            if (events.count() >= events.capacity() - 1) {
                // A full list ends the block early at this event; at the block's first frame
                // there is no room left at all, and the event is dropped.
                if (at > position) {
                    frames = static_cast<int32_t>(at - position);
                    break;
                }
                ++dropped_;
                ++next;
                continue;
            }
            // The event's frame offset within this block.
            const auto offset = static_cast<int32>(at - position);
            const auto channel = static_cast<int16>(e.channel());
            const auto pitch = static_cast<int16>(e.data1);
            switch (e.kind()) {
                case 0x90:
                    // A note-on with velocity 0 is sent as a note-off, following the MIDI
                    // convention. Velocities are scaled to 0..1 by dividing by 127.
                    if (e.data2 > 0)
                        events.addNoteOn(offset, channel, pitch, e.data2 / 127.0f);
                    else
                        events.addNoteOff(offset, channel, pitch);
                    break;
                case 0x80:
                    events.addNoteOff(offset, channel, pitch, e.data2 / 127.0f);
                    break;
                case 0xa0:
                    events.addPolyPressure(offset, channel, pitch, e.data2 / 127.0f);
                    break;
                case 0xb0: {
                    // Controller messages go through as their three raw bytes in a data event.
                    const uint8_t bytes[3] = {e.status, e.data1, e.data2};
                    events.addDataEvent(offset, bytes, 3);
                    break;
                }
                // Other kinds, such as program change or pitch bend, are consumed without being
                // sent.
                default:
                    break;
            }
            ++next;
        }

        // The outputs are cleared before each process call.
        pb.outputs().fill(0.0f);
        if (pb.process(frames) != kResultOk) {
            error = "the instrument failed to process a block";
            return false;
        }
        // The buses summed in bus order, a whole block at a time.
        std::fill_n(left.begin(), frames, 0.0f);
        std::fill_n(right.begin(), frames, 0.0f);
        for (int32_t bus = 0; bus < kBuses; ++bus) {
            const float* busLeft = pb.outputs().channel(bus, 0);
            const float* busRight = pb.outputs().channel(bus, 1);
            for (int32_t i = 0; i < frames; ++i) {
                left[static_cast<size_t>(i)] += busLeft[i];
                right[static_cast<size_t>(i)] += busRight[i];
            }
        }
        // Silent: no sample reaches kSilence (a NaN does not). An int flag, so that the
        // loop is vectorised.
        int32_t loud = 0;
        // A NaN fails the comparison and so counts as silent.
        for (int32_t i = 0; i < frames; ++i)
            loud |= static_cast<int32_t>(std::fabs(left[static_cast<size_t>(i)]) >= kSilence) |
                    static_cast<int32_t>(std::fabs(right[static_cast<size_t>(i)]) >= kSilence);
        // silentRun counts consecutive silent frames across blocks and resets on any loud block.
        silentRun = loud != 0 ? 0 : silentRun + frames;
        // A sink that returns false stops the render with an error.
        if (!sink(left.data(), right.data(), frames)) {
            error = "cannot write the rendered audio";
            return false;
        }
        position += frames;
        if (progress)
            progress(static_cast<double>(position) / rate, static_cast<double>(songEnd) / rate);
    }
    return true;
}

}  // namespace bf::tool
