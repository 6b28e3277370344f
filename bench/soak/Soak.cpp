// soak: many instances of the plug-in in one process, driven for minutes the way hosts drive
// them, then checked. Each instance has its own audio thread; one GUI thread serves every
// instance (controller edits, editors opened and closed headless, groove auditions, the
// composer, exports, learning), and one host thread saves states at any time, and loads
// states and changes rates and block sizes while the instance's editor is closed. A host
// serialises its message-thread calls per instance; so does this program (each instance's
// uiLock), while different instances run in parallel.
//
// At the end every instance's controller must hold the processor's values, the resident memory
// must be where it was after the first minute, and no block may have produced NaN, infinity
// or a sample above +12 dBFS. Prints a summary; exit code 0 only when everything held.
//
// usage: soak [--minutes M] [--instances N] [--seed S] [--quiet]
#include "engine/Plug.h"
#include "grooves/GrooveExport.h"
#include "grooves/GrooveLibrary.h"
#include "grooves/GrooveSlot.h"
#include "gui/VstGuiEditor.h"
#include "gui/editor/Gui.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/gui/iplugview.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/HostileValues.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory();

namespace bf::soak {
namespace {

using namespace Steinberg;
using namespace Steinberg::Vst;
using Clock = std::chrono::steady_clock;

constexpr int32 kMaxFrames = 4096;  // the largest block the host thread sets up
// +12 dBFS.
const float kOverLevel = std::pow(10.0f, 12.0f / 20.0f);
constexpr int16 kNotes[17] = {36, 38, 37, 42, 44, 46, 65, 48, 45, 41, 51, 53, 49, 57, 58, 52, 55};
constexpr double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
// A call into the plug-in that takes longer than this ends the run (a hang); sanitizers make
// everything several times slower, so the limit is generous.
constexpr int64_t kHangMs = 120'000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

double residentMb()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Which thread is inside which call since when; the main thread ends a run that hangs.
struct CallWatch
{
    std::atomic<const char*> what{nullptr};
    std::atomic<int64_t> since{0};
};

class WatchedCall
{
public:
    WatchedCall(CallWatch& watch, const char* what) : watch_(watch)
    {
        watch_.since.store(nowMs(), std::memory_order_relaxed);
        watch_.what.store(what, std::memory_order_release);
    }
    ~WatchedCall() { watch_.what.store(nullptr, std::memory_order_release); }
    WatchedCall(const WatchedCall&) = delete;
    WatchedCall& operator=(const WatchedCall&) = delete;

private:
    CallWatch& watch_;
};

struct Totals
{
    std::atomic<int64_t> blocks{0};
    std::atomic<int64_t> frames{0};
    std::atomic<int64_t> events{0};
    std::atomic<int64_t> changes{0};
    std::atomic<int64_t> editorOpens{0};
    std::atomic<int64_t> editorTicks{0};
    std::atomic<int64_t> auditions{0};
    std::atomic<int64_t> compositions{0};
    std::atomic<int64_t> exports{0};
    std::atomic<int64_t> exportFailures{0};
    std::atomic<int64_t> commands{0};
    std::atomic<int64_t> stateSaves{0};
    std::atomic<int64_t> stateLoads{0};
    std::atomic<int64_t> setups{0};
    std::atomic<int64_t> kitSwitches{0};
    std::atomic<int64_t> nonFinite{0};
    std::atomic<int64_t> overs{0};
    std::atomic<float> peak{0.0f};
};

class Instance
{
public:
    Instance(int index, uint32_t seed, Totals& totals) : index_(index), seed_(seed), totals_(totals)
    {}

    // Main thread, before the other threads start.
    bool start(host::Module& module, std::string& error)
    {
        context_ = host::HostContext::make();
        instance_ = host::PluginInstance::create(module, *context_, error);
        if (!instance_)
            return false;
        host::PluginInstance& in = *instance_;
        if (in.setBusArrangements(8) != kResultTrue) {
            error = "eight stereo outputs refused";
            return false;
        }
        in.activateDefaultBuses();
        host::ProcessConfig config;
        config.maxBlock = kMaxFrames;
        config.maxParameterQueues = 256;
        block_ = in.makeProcessBlock(config);
        block_->outputs().offer(8);
        ProcessContext ctx{};
        ctx.state =
            ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
        ctx.tempo = 120.0;
        ctx.timeSigNumerator = 4;
        ctx.timeSigDenominator = 4;
        ctx.sampleRate = 48000.0;
        block_->setContext(ctx);
        if (in.setupProcessing(48000.0, 512) != kResultOk) {
            error = "set-up at 48 kHz refused";
            return false;
        }
        in.setActive(true);
        in.setProcessing(true);
        active_ = true;
        blockSize_ = 512;
        in.getState(saved_);
        return true;
    }

    // ---- audio thread ----

    void audioLoop()
    {
        std::mt19937 random(seed_ * 31 + 7);
        while (!stopAudio_.load(std::memory_order_acquire)) {
            // Mostly back to back; now and then a gap, as when a host's engine stalls.
            const uint32_t roll = random() % 1000;
            if (roll >= 990)
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 60));
            else if (roll >= 900)
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
            std::unique_lock<std::mutex> lock(hostLock_);
            if (!active_) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const int32 frames =
                random() % 5 == 0 ? 1 + int32(random() % uint32_t(blockSize_)) : blockSize_;
            addMidi(random, frames);
            takePending();
            if (random() % 200 == 0) {
                ProcessContext* ctx = block_->context();
                ctx->tempo = 40.0 + double(random() % 2200) / 10.0;
            }
            block_->outputs().fill(0.0f);
            {
                WatchedCall call(audioWatch, "IAudioProcessor::process");
                block_->process(frames);
            }
            check(frames);
            totals_.blocks.fetch_add(1, std::memory_order_relaxed);
            totals_.frames.fetch_add(frames, std::memory_order_relaxed);
            blocks_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    void stopAudio() { stopAudio_.store(true, std::memory_order_release); }
    int64_t blocks() const { return blocks_.load(std::memory_order_relaxed); }

    // ---- GUI thread ----

    void guiTurn(std::mt19937& random, GrooveLibrary& library, const std::string& folder)
    {
        std::lock_guard<std::mutex> ui(uiLock_);
        host::PluginInstance& in = *instance_;
        // A state the host thread loaded reaches the controller first, as with a project load.
        if (controllerStateDue_) {
            WatchedCall call(guiWatch, "transferComponentState");
            in.transferComponentState();
            controllerStateDue_ = false;
        }
        const uint32_t roll = random() % 1000;
        if (roll < 500) {
            const int n = 1 + int(random() % (roll < 20 ? 400 : 12));
            for (int i = 0; i < n; ++i)
                setParameter(randomParameter(random), bf::test::hostileParameterValue(random));
        } else if (roll < 560) {
            toggleEditor();
        } else if (roll < 640) {
            audition(random);
        } else if (roll < 680) {
            compose(random);
        } else if (roll < 700) {
            exportMidi(random, library, folder);
        } else if (roll < 760) {
            command(random);
        } else {
            WatchedCall call(guiWatch, "notify idle");
            in.sendToProcessor("idle");
        }
        if (view_) {
            WatchedCall call(guiWatch, "editor idle tick");
            frame_->advanceTime(10);
            if (random() % 50 == 0)
                frame_->renderAll();
            totals_.editorTicks.fetch_add(1, std::memory_order_relaxed);
        }
        deliverEditorEdits();
        // The relays and the handler record every call: forget them as a host's log would.
        in.clearMessages();
    }

    // ---- host thread ----

    void hostTurn(std::mt19937& random)
    {
        std::lock_guard<std::mutex> ui(uiLock_);
        host::PluginInstance& in = *instance_;
        const uint32_t roll = random() % 1000;
        // Loads and set-up calls make the processor send messages to the controller, and so
        // to an open editor, from this thread; hosts make them on the GUI thread, so here
        // they wait until the editor is closed.
        if (view_ && roll >= 400)
            return;
        if (roll < 400) {
            WatchedCall call(hostWatch, "getState");
            in.getState(saved_);
            totals_.stateSaves.fetch_add(1, std::memory_order_relaxed);
        } else if (roll < 550) {
            // A saved state, one damaged in transit, or a truncated one.
            host::Bytes state = saved_;
            const uint32_t kind = random() % 6;
            if (kind == 0 && !state.empty())
                state[random() % state.size()] ^= uint8_t(1u << (random() % 8));
            else if (kind == 1)
                state.resize(random() % (state.size() + 1));
            else if (kind == 2 && state.size() > 12)
                std::memset(state.data() + 8 + (random() % (state.size() - 12)), 0xff, 4);
            stopped([&] {
                WatchedCall call(hostWatch, "setState");
                in.setState(state, false);
            });
            controllerStateDue_ = true;
            totals_.stateLoads.fetch_add(1, std::memory_order_relaxed);
        } else if (roll < 620) {
            const double rate = random() % 20 == 0 ? (random() % 2 ? 8000.0 : 768000.0)
                                                   : kRates[random() % std::size(kRates)];
            const int32 frames = int32(16u << (random() % 9));  // 16 .. 4096
            stopped([&] {
                WatchedCall call(hostWatch, "setupProcessing");
                const bool wasActive = active_;
                if (wasActive) {
                    in.setProcessing(false);
                    in.setActive(false);
                }
                in.setupProcessing(rate, frames);
                block_->context()->sampleRate = rate;
                blockSize_ = frames;
                if (wasActive) {
                    in.setActive(true);
                    in.setProcessing(true);
                }
            });
            totals_.setups.fetch_add(1, std::memory_order_relaxed);
        } else if (roll < 660) {
            stopped([&] {
                WatchedCall call(hostWatch, active_ ? "setActive(false)" : "setActive(true)");
                if (active_) {
                    in.setProcessing(false);
                    in.setActive(false);
                } else {
                    in.setActive(true);
                    in.setProcessing(true);
                }
                active_ = !active_;
            });
        } else if (roll < 680) {
            switchKit(random);
        }
    }

    // ---- main thread, after the other threads have ended ----

    // Delivers what is still pending, lets the messages settle and compares the controller's
    // values with the processor's. Returns the number of parameters that differ.
    int settleAndCompare(std::string& report)
    {
        std::lock_guard<std::mutex> ui(uiLock_);
        host::PluginInstance& in = *instance_;
        stopped([] {});
        if (controllerStateDue_) {
            in.transferComponentState();
            controllerStateDue_ = false;
        }
        for (int i = 0; i < 3; ++i) {
            in.sendToProcessor("idle");
            if (view_)
                frame_->advanceTime(10);
            deliverEditorEdits();
            stopped([] {});
        }
        host::Bytes chunk;
        in.getState(chunk);
        std::array<float, kNumParameters> processor{};
        CPlug::readChunk(chunk.data(), int32_t(chunk.size()), processor.data());
        int differing = 0;
        for (int32_t id = 0; id < kNumParameters; ++id) {
            const double controller = in.controller()->getParamNormalized(ParamID(id));
            const double mine = double(processor[size_t(id)]);
            if (std::fabs(controller - mine) > 1e-6 && ++differing <= 5) {
                char line[160];
                std::snprintf(line, sizeof line,
                              "  instance %d: parameter %d: controller %.7f, processor %.7f\n",
                              index_, id, controller, mine);
                report += line;
            }
        }
        return differing;
    }

    void shutdown()
    {
        std::lock_guard<std::mutex> ui(uiLock_);
        closeEditor();
        block_.reset();
        if (instance_) {
            instance_->setProcessing(false);
            instance_->setActive(false);
        }
        instance_.reset();
    }

    CallWatch audioWatch;
    CallWatch guiWatch;
    CallWatch hostWatch;

private:
    // GUI thread: the user moves a parameter; the controller hears it at once, the processor
    // with its next block (while it is inactive the controller sends it as a message).
    void setParameter(ParamID id, double value)
    {
        {
            WatchedCall call(guiWatch, "IEditController::setParamNormalized");
            instance_->controller()->setParamNormalized(id, value);
        }
        std::lock_guard<std::mutex> lock(pendingLock_);
        if (active_)
            pending_.emplace_back(id, value);
        totals_.changes.fetch_add(1, std::memory_order_relaxed);
    }

    static ParamID randomParameter(std::mt19937& random)
    {
        switch (random() % 10) {
            case 0:
            case 1:
                return 1 + ParamID(random() % 12);  // linked volume faders
            case 2:
                return 155 + ParamID(random() % 2);  // the hi-hat limits
            case 3:
                return 71 + ParamID(random() % 5);  // the link switches
            default:
                return ParamID(random() % kNumParameters);
        }
    }

    // Edits the editor made (none unless a control moved) go to the processor as a host's
    // automation does.
    void deliverEditorEdits()
    {
        host::ComponentHandler& handler = instance_->handler();
        const auto calls = handler.calls();
        handler.clear();
        std::lock_guard<std::mutex> lock(pendingLock_);
        for (const host::HandlerCall& c : calls)
            if (c.kind == host::HandlerCall::Kind::performEdit && active_)
                pending_.emplace_back(c.paramId, c.value);
    }

    void toggleEditor()
    {
        if (view_) {
            closeEditor();
            return;
        }
        WatchedCall call(guiWatch, "createView/attached");
        view_ = Steinberg::owned(instance_->controller()->createView("editor"));
        CGui* gui = view_ ? dynamic_cast<CGui*>(view_.get()) : nullptr;
        if (!gui || view_->attached(nullptr, kPlatformTypeHeadless) != kResultTrue) {
            view_ = nullptr;
            return;
        }
        frame_ = HeadlessFrame::of(gui->getFrame());
        if (!frame_) {
            view_->removed();
            view_ = nullptr;
            return;
        }
        totals_.editorOpens.fetch_add(1, std::memory_order_relaxed);
    }

    void closeEditor()
    {
        if (!view_)
            return;
        WatchedCall call(guiWatch, "removed");
        view_->removed();
        view_ = nullptr;
        frame_ = nullptr;
    }

    static GrooveSlot randomSlot(std::mt19937& random)
    {
        GrooveSlot slot;
        slot.kind = random() % 3 == 0 ? GrooveSlot::kFill : GrooveSlot::kGroove;
        slot.countQuery = false;
        slot.superStyle = int32_t(random() % 5);  // one beyond the library now and then
        slot.style = int32_t(random() % 12);
        slot.groove = int32_t(random() % 16);
        slot.fill = int32_t(random() % 20);
        slot.bars = random() % 3 == 0 ? int32_t(1 + random() % 8) : GrooveSlot::kWholeItem;
        slot.velocityOffset = int32_t(random() % 41) - 20;
        return slot;
    }

    void sendSlot(int64_t index, const GrooveSlot& slot)
    {
        const GrooveSlot::Record r = slot.toBytes();
        instance_->sendToProcessor("senddat",
                                   {{"index", index}, {"bin", host::Bytes(r.begin(), r.end())}});
    }

    void sendFlag(int64_t index, int32_t value)
    {
        host::Bytes bytes(8, 0);
        for (int i = 0; i < 4; ++i)
            bytes[size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
        const float speed = 0.25f;
        std::memcpy(bytes.data() + 4, &speed, 4);
        instance_->sendToProcessor("senddat", {{"index", index}, {"bin", bytes}});
    }

    void audition(std::mt19937& random)
    {
        WatchedCall call(guiWatch, "groove audition");
        sendSlot(0, randomSlot(random));
        sendFlag(1, random() % 4 == 0 ? 0 : 1);
        if (random() % 5 == 0)
            sendFlag(5, int32_t(random() % 4));
        totals_.auditions.fetch_add(1, std::memory_order_relaxed);
    }

    void compose(std::mt19937& random)
    {
        WatchedCall call(guiWatch, "composer");
        if (random() % 3 == 0)
            instance_->sendToProcessor("senddat", {{"index", int64_t(4)}});
        const int n = int(random() % 40);
        for (int i = 0; i < n; ++i)
            sendSlot(3, randomSlot(random));
        sendFlag(2, random() % 3 == 0 ? 0 : 1);
        totals_.compositions.fetch_add(1, std::memory_order_relaxed);
    }

    void exportMidi(std::mt19937& random, GrooveLibrary& library, const std::string& folder)
    {
        WatchedCall call(guiWatch, "MIDI export");
        const std::string path = folder + "/export-" + std::to_string(index_) + ".mid";
        bool ok = false;
        if (random() % 2 == 0) {
            ok = exportItem(&library, randomSlot(random), nullptr, 0, random() % 2 == 0, path);
        } else {
            std::vector<CompositionBlock> blocks;
            const int n = 1 + int(random() % 17);
            for (int i = 0; i < n; ++i)
                if (const auto b = makeCompositionBlock(library, randomSlot(random)))
                    blocks.push_back(*b);
            ok = !blocks.empty() && exportComposition(library, blocks, int32_t(random() % 21) - 10,
                                                      random() % 2 == 0, path);
        }
        totals_.exports.fetch_add(1, std::memory_order_relaxed);
        if (!ok)
            totals_.exportFailures.fetch_add(1, std::memory_order_relaxed);
    }

    // The editor's commands: auditions, learning, mapping resets, editor state.
    void command(std::mt19937& random)
    {
        WatchedCall call(guiWatch, "setmessage");
        static constexpr int64_t kCommands[] = {168, 169, 179, 180, 181, 182, 183, 184, 185, 186,
                                                190, 191, 192, 204, 205, 206, 207, 209, 210, 214};
        const int n = 1 + int(random() % 6);
        for (int i = 0; i < n; ++i) {
            const int64_t index = kCommands[random() % std::size(kCommands)];
            // Learning changes the mapping only on accept (206) and reset (207); clearing (208)
            // is left out so that the kit keeps playing.
            instance_->sendToProcessor(
                "setmessage", {{"index", index}, {"value", double(random() % 129) / 128.0}});
        }
        totals_.commands.fetch_add(n, std::memory_order_relaxed);
    }

    // KIT SWITCH HOOK: when the plug-in can switch kits while it plays, ask it for a switch here
    // (the next kit of its list, now and then one that does not exist or a damaged file) and
    // count it in totals_.kitSwitches. Until then a kit changes only with the rate.
    void switchKit(std::mt19937& random) { (void)random; }

    // Audio thread: dense MIDI for the block, on the drum channel and others.
    void addMidi(std::mt19937& random, int32 frames)
    {
        host::EventList& events = block_->inputEvents();
        const int n = int(random() % (frames >= 256 ? 24 : 6));
        for (int i = 0; i < n; ++i) {
            const int32 at = int32(random() % uint32_t(frames));
            const uint32_t kind = random() % 20;
            const int16 channel = random() % 8 == 0 ? int16(random() % 16) : 9;
            if (kind < 12) {
                const int16 note =
                    random() % 6 == 0 ? int16(random() % 128) : kNotes[random() % 17];
                events.addNoteOn(at, channel, note, float(random() % 128) / 127.0f);
            } else if (kind < 14) {
                events.addNoteOff(at, channel, kNotes[random() % 17]);
            } else if (kind < 17) {
                // The hi-hat pedal, swept.
                const uint8_t cc[3] = {uint8_t(0xB0 | channel), 4, uint8_t(random() % 128)};
                events.addDataEvent(at, cc, 3);
            } else if (kind < 18) {
                events.addPolyPressure(at, channel, kNotes[random() % 17],
                                       float(random() % 128) / 127.0f);
            } else {
                const uint8_t message[3] = {uint8_t(0xB0 | channel), uint8_t(random() % 128),
                                            uint8_t(random() % 128)};
                events.addDataEvent(at, message, 3);
            }
        }
        totals_.events.fetch_add(n, std::memory_order_relaxed);
        // Host-side MIDI-controller parameters now and then.
        if (random() % 16 == 0)
            block_->inputChanges().addChange(ParamID(215 + random() % 2080),
                                             int32(random() % uint32_t(frames)),
                                             double(random() % 128) / 127.0);
    }

    // Audio thread: every output sample must be finite and at most +12 dBFS.
    void check(int32 frames)
    {
        float peak = 0.0f;
        int64_t nonFinite = 0, overs = 0;
        for (int32 bus = 0; bus < 8; ++bus)
            for (int32 ch = 0; ch < 2; ++ch) {
                const float* x = block_->outputs().channel(bus, ch);
                for (int32 i = 0; i < frames; ++i) {
                    const float a = std::fabs(x[i]);
                    if (!std::isfinite(a))
                        ++nonFinite;
                    else if (a > kOverLevel)
                        ++overs;
                    else
                        peak = std::max(peak, a);
                }
            }
        if (nonFinite)
            totals_.nonFinite.fetch_add(nonFinite, std::memory_order_relaxed);
        if (overs)
            totals_.overs.fetch_add(overs, std::memory_order_relaxed);
        float seen = totals_.peak.load(std::memory_order_relaxed);
        while (peak > seen && !totals_.peak.compare_exchange_weak(seen, peak)) {
        }
    }

    // Moves the pending changes into the next block, as many as its lists hold. Caller holds
    // hostLock_.
    void takePending()
    {
        std::lock_guard<std::mutex> lock(pendingLock_);
        size_t taken = 0;
        for (; taken < pending_.size(); ++taken) {
            const auto& [id, value] = pending_[taken];
            if (block_->inputChanges().addChange(id, 0, value) != kResultOk)
                break;
        }
        pending_.erase(pending_.begin(), pending_.begin() + std::ptrdiff_t(taken));
    }

    // Host thread (or the end): stops the audio thread's blocks, delivers what is pending as
    // a host does before a set-up call, then runs `what`.
    template <class Fn>
    void stopped(Fn&& what)
    {
        std::lock_guard<std::mutex> lock(hostLock_);
        for (;;) {
            {
                std::lock_guard<std::mutex> pending(pendingLock_);
                if (pending_.empty() || !active_) {
                    pending_.clear();
                    break;
                }
            }
            takePending();
            block_->process(32);
        }
        what();
    }

    int index_;
    uint32_t seed_;
    Totals& totals_;
    IPtr<host::HostContext> context_;
    std::unique_ptr<host::PluginInstance> instance_;
    std::unique_ptr<host::ProcessBlock> block_;

    std::mutex uiLock_;    // message-thread calls: the GUI and the host thread take turns
    std::mutex hostLock_;  // process calls against activation and set-up
    std::mutex pendingLock_;
    std::vector<std::pair<ParamID, double>> pending_;
    bool active_ = false;              // written under uiLock_ and hostLock_
    int32 blockSize_ = 512;            // written under hostLock_
    bool controllerStateDue_ = false;  // uiLock_
    host::Bytes saved_;                // uiLock_

    IPtr<IPlugView> view_;  // uiLock_ (the host thread only looks)
    HeadlessFrame* frame_ = nullptr;

    std::atomic<bool> stopAudio_{false};
    std::atomic<int64_t> blocks_{0};
};

struct Options
{
    double minutes = 1.0;
    int instances = 4;
    uint32_t seed = 0;
    bool quiet = false;
};

bool parse(int argc, char** argv, Options& o)
{
    o.seed = uint32_t(Clock::now().time_since_epoch().count());
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool more = i + 1 < argc;
        if (arg == "--minutes" && more) {
            o.minutes = std::atof(argv[++i]);
        } else if (arg == "--instances" && more) {
            o.instances = std::atoi(argv[++i]);
        } else if (arg == "--seed" && more) {
            o.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else {
            return false;
        }
    }
    return o.minutes > 0.0 && o.minutes <= 24 * 60.0 && o.instances >= 1 && o.instances <= 64;
}

void printDuration(const char* what, double seconds)
{
    std::printf("%-26s %d:%02d\n", what, int(seconds) / 60, int(seconds) % 60);
}

int run(const Options& o)
{
    // Everything the plug-in reads and writes lives in a scratch folder: the development kit
    // and preferences ($BFORG_DEV_DIR), the user's documents ($HOME) and the exports.
    test::ScratchFolder scratch;
    const std::string folder = scratch.path();
    if (folder.empty()) {
        std::fprintf(stderr, "soak: cannot create a scratch folder\n");
        return 2;
    }
    test::writeFullDevelopmentKit(folder, true);
    std::ofstream(folder + "/language.txt") << "en";
    setenv("BFORG_DEV_DIR", folder.c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("BOOMFORGE_KIT");

    std::unique_ptr<host::Module> module = host::Module::fromFactoryFunction(&GetPluginFactory);
    if (!module) {
        std::fprintf(stderr, "soak: no plug-in factory\n");
        return 2;
    }
    GrooveLibrary library;  // the GUI thread's own, as an editor's
    const bool haveLibrary = library.load();

    Totals totals;
    std::vector<std::unique_ptr<Instance>> instances;
    for (int i = 0; i < o.instances; ++i) {
        instances.push_back(std::make_unique<Instance>(i, o.seed + uint32_t(i) * 1013u, totals));
        std::string error;
        if (!instances.back()->start(*module, error)) {
            std::fprintf(stderr, "soak: instance %d: %s\n", i, error.c_str());
            return 2;
        }
    }
    if (!o.quiet)
        std::printf("soak: %d instances for %.1f minutes, seed %u, groove library %s\n",
                    o.instances, o.minutes, o.seed, haveLibrary ? "loaded" : "missing");

    std::atomic<bool> stop{false};
    std::vector<std::thread> audio;
    for (auto& in : instances)
        audio.emplace_back([&in] { in->audioLoop(); });
    std::thread gui([&] {
        std::mt19937 random(o.seed ^ 0x5EED5EEDu);
        while (!stop.load(std::memory_order_acquire)) {
            for (auto& in : instances)
                in->guiTurn(random, library, folder);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread hostThread([&] {
        std::mt19937 random(o.seed ^ 0xC0FFEEu);
        while (!stop.load(std::memory_order_acquire)) {
            instances[random() % instances.size()]->hostTurn(random);
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 40));
        }
    });

    // Memory: the level after the first minute (or half the run, when shorter) is the
    // reference; the level at the end (the mean of the last three seconds) must not have grown
    // beyond it.
    const double total = o.minutes * 60.0;
    // Under a sanitizer the runtime's own memory (ASan's quarantine of freed blocks, TSan's
    // shadow of the addresses the allocator hands out) grows for minutes before it settles:
    // the reference is then taken at a tenth of the run.
    const double settleAt = kSanitized ? std::max(60.0, total / 10.0) : 60.0;
    const double referenceAt = std::min(settleAt, total / 2.0);
    const auto started = Clock::now();
    double reference = 0.0, startMb = residentMb(), highest = startMb;
    std::vector<double> lastSamples;
    int64_t lastReport = 0;
    bool hung = false;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        const double mb = residentMb();
        highest = std::max(highest, mb);
        if (reference == 0.0 && elapsed >= referenceAt)
            reference = mb;
        lastSamples.push_back(mb);
        if (lastSamples.size() > 6)
            lastSamples.erase(lastSamples.begin());
        const int64_t now = nowMs();
        for (auto& in : instances)
            for (CallWatch* w : {&in->audioWatch, &in->guiWatch, &in->hostWatch}) {
                const char* what = w->what.load(std::memory_order_acquire);
                if (what && now - w->since.load(std::memory_order_relaxed) > kHangMs) {
                    std::fprintf(stderr, "soak: hang: a thread is inside %s for over %lld s\n",
                                 what, static_cast<long long>(kHangMs / 1000));
                    hung = true;
                }
            }
        if (hung) {
            std::fflush(stdout);
            std::_Exit(3);
        }
        if (!o.quiet && int64_t(elapsed) / 60 != lastReport) {
            lastReport = int64_t(elapsed) / 60;
            std::printf("  %3lld min: %lld blocks, resident %.1f MB\n",
                        static_cast<long long>(lastReport),
                        static_cast<long long>(totals.blocks.load()), mb);
            std::fflush(stdout);
        }
        if (elapsed >= total)
            break;
    }
    double endMb = 0.0;
    for (double mb : lastSamples)
        endMb += mb;
    endMb /= double(lastSamples.size());

    for (auto& in : instances)
        in->stopAudio();
    for (auto& t : audio)
        t.join();
    stop.store(true, std::memory_order_release);
    gui.join();
    hostThread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();

    std::string report;
    int differing = 0, idle = 0;
    for (auto& in : instances) {
        differing += in->settleAndCompare(report);
        if (in->blocks() == 0)
            ++idle;
    }
    for (auto& in : instances)
        in->shutdown();
    instances.clear();
    module.reset();

    const double growth = endMb - reference;
    // Allocators keep some pages; beyond this the process is growing.
    const double allowed = std::max(32.0, 0.15 * reference);
    const bool memoryFlat = growth <= allowed;
    const bool clean = totals.nonFinite.load() == 0 && totals.overs.load() == 0;
    const bool ok = differing == 0 && memoryFlat && clean && idle == 0;

    std::printf("soak summary (seed %u)\n", o.seed);
    std::printf("%-26s %d\n", "instances", o.instances);
    printDuration("run time", seconds);
    std::printf("%-26s %lld (%.1f s of audio per instance at 48 kHz)\n", "blocks",
                static_cast<long long>(totals.blocks.load()),
                double(totals.frames.load()) / 48000.0 / o.instances);
    std::printf("%-26s %lld\n", "MIDI events", static_cast<long long>(totals.events.load()));
    std::printf("%-26s %lld\n", "parameter changes", static_cast<long long>(totals.changes.load()));
    std::printf("%-26s %lld opened, %lld idle ticks\n", "editors",
                static_cast<long long>(totals.editorOpens.load()),
                static_cast<long long>(totals.editorTicks.load()));
    std::printf("%-26s %lld auditions, %lld compositions\n", "grooves",
                static_cast<long long>(totals.auditions.load()),
                static_cast<long long>(totals.compositions.load()));
    std::printf("%-26s %lld (%lld refused: slots beyond the library)\n", "MIDI exports",
                static_cast<long long>(totals.exports.load()),
                static_cast<long long>(totals.exportFailures.load()));
    std::printf("%-26s %lld\n", "editor commands", static_cast<long long>(totals.commands.load()));
    std::printf("%-26s %lld saved, %lld loaded\n", "states",
                static_cast<long long>(totals.stateSaves.load()),
                static_cast<long long>(totals.stateLoads.load()));
    std::printf("%-26s %lld\n", "rate/block set-ups", static_cast<long long>(totals.setups.load()));
    std::printf("%-26s %lld (no kit switch in the plug-in yet)\n", "kit switches",
                static_cast<long long>(totals.kitSwitches.load()));
    const float peak = totals.peak.load();
    std::printf("%-26s %.1f dBFS; %lld non-finite, %lld above +12 dBFS\n", "output peak",
                peak > 0.0f ? 20.0 * std::log10(double(peak)) : -INFINITY,
                static_cast<long long>(totals.nonFinite.load()),
                static_cast<long long>(totals.overs.load()));
    std::printf(
        "%-26s start %.1f, at %.0f s %.1f, highest %.1f, end %.1f MB (%+.1f MB, "
        "allowed %.1f)\n",
        "resident memory", startMb, referenceAt, reference, highest, endMb, growth, allowed);
    std::printf("%-26s %d parameters differ\n", "controller vs processor", differing);
    std::fputs(report.c_str(), stdout);
    if (idle > 0)
        std::printf("%d instances processed no block\n", idle);
    std::printf("soak %s\n", ok ? "PASSED" : "FAILED");
    return ok ? 0 : 1;
}

}  // namespace
}  // namespace bf::soak

int main(int argc, char** argv)
{
    bf::soak::Options options;
    if (!bf::soak::parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak [--minutes M] [--instances N] [--seed S] [--quiet]\n");
        return 2;
    }
    return bf::soak::run(options);
}
