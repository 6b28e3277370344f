// The plug-in driven the way validation hosts drive it: a UI thread that sets parameters
// through the controller, changes bus layouts, sample rates and block sizes, saves and
// restores state and sends the editor's idle messages, while an audio thread processes blocks
// with irregular gaps. A watchdog fails the run when any host call does not return within
// five seconds; at the end controller and processor must hold the same values.
#include "engine/Plug.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/HostileValues.h"
#include "tests/support/LinkedPlugin.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf::test {
namespace {

using Clock = std::chrono::steady_clock;
using Direction = host::PluginInstance::Direction;

// Each thread says which host call it is in; a call older than the limit ends the process
// with both threads' calls printed (a hang inside the plug-in cannot be recovered from).
class Watchdog
{
public:
    struct Thread
    {
        const char* name;
        std::atomic<const char*> call{nullptr};
        std::atomic<const char*> last{"none"};
        std::atomic<int64_t> since{0};
    };

    class Call
    {
    public:
        Call(Thread& thread, const char* what) : m_thread(thread)
        {
            m_thread.since.store(nowMs(), std::memory_order_relaxed);
            m_thread.call.store(what, std::memory_order_release);
        }
        ~Call()
        {
            m_thread.last.store(m_thread.call.load(std::memory_order_relaxed),
                                std::memory_order_relaxed);
            m_thread.call.store(nullptr, std::memory_order_release);
        }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        Thread& m_thread;
    };

    explicit Watchdog(int64_t limitMs) : m_limitMs(limitMs)
    {
        m_watcher = std::thread([this] {
            while (!m_stop.load(std::memory_order_acquire)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                for (Thread* t : {&ui, &audio}) {
                    const char* call = t->call.load(std::memory_order_acquire);
                    if (call && nowMs() - t->since.load(std::memory_order_relaxed) > m_limitMs)
                        fail(*t);
                }
            }
        });
    }
    ~Watchdog()
    {
        m_stop.store(true, std::memory_order_release);
        m_watcher.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    Thread ui{"ui"};
    Thread audio{"audio"};

private:
    static int64_t nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   Clock::now().time_since_epoch())
            .count();
    }
    void fail(const Thread& stuck)
    {
        std::fprintf(stderr, "watchdog: the %s thread has been inside %s for over %lld ms\n",
                     stuck.name, stuck.call.load(), static_cast<long long>(m_limitMs));
        for (const Thread* t : {&ui, &audio}) {
            const char* call = t->call.load();
            std::fprintf(stderr, "  %s thread: in %s, last call before it: %s\n", t->name,
                         call ? call : "(no call)", t->last.load());
        }
        std::fflush(stderr);
        std::_Exit(3);
    }

    int64_t m_limitMs;
    std::atomic<bool> m_stop{false};
    std::thread m_watcher;
};

// The host: one instance, the parameter changes it still has to deliver to the processor, and
// the audio thread's state. `m_host` serialises process calls with activation and set-up, as
// hosts do; the plug-in itself must never make either thread wait for long.
class StressHost
{
public:
    static constexpr int32_t kMaxBlock = 4096;

    bool start()
    {
        m_plugin = LinkedPlugin::open();
        m_instance = m_plugin.instance.get();
        if (!m_instance)
            return false;
        m_block = m_instance->makeProcessBlock({.maxBlock = kMaxBlock});
        m_block->outputs().offer(8);
        m_instance->setBusArrangements(8);
        m_instance->setupProcessing(48000.0, 512);
        m_instance->setActive(true);
        m_instance->setProcessing(true);
        m_active = true;
        m_blockSize = 512;
        return true;
    }

    host::PluginInstance& instance() { return *m_instance; }
    Watchdog& watchdog() { return m_watchdog; }

    // UI thread: what a host does when the user moves a parameter: the controller hears it at
    // once, the processor with its next block (only while it is active).
    void setParameter(ParamID id, double value)
    {
        {
            Watchdog::Call call(m_watchdog.ui, "IEditController::setParamNormalized");
            m_instance->controller()->setParamNormalized(id, value);
        }
        std::lock_guard<std::mutex> lock(m_pendingLock);
        if (m_active)
            m_pending.emplace_back(id, value);
    }

    // UI thread: stops the audio thread's blocks, delivers what is pending, runs `what`.
    template <class Fn>
    void stopped(Fn&& what)
    {
        std::lock_guard<std::mutex> lock(m_host);
        flushPending();
        what();
    }

    bool active() const { return m_active; }

    // UI thread: switches processing off and the processor inactive, or back on.
    void setActive(bool on)
    {
        stopped([&] {
            Watchdog::Call call(m_watchdog.ui, on ? "setActive(true)" : "setActive(false)");
            if (on == m_active)
                return;
            if (!on)
                m_instance->setProcessing(false);
            m_instance->setActive(on);
            if (on)
                m_instance->setProcessing(true);
            m_active = on;
        });
    }

    // UI thread: set-up calls hosts make while the processor is inactive.
    void setup(double rate, int32_t block)
    {
        Watchdog::Call call(m_watchdog.ui, "setupProcessing");
        std::lock_guard<std::mutex> lock(m_host);
        m_instance->setupProcessing(rate, block);
        m_blockSize = block;
    }
    void refusedLayoutThenDefault()
    {
        Watchdog::Call call(m_watchdog.ui, "setBusArrangements");
        m_instance->setBusArrangements(2);  // refused: the plug-in has eight
        m_instance->setBusArrangements(8);  // the host restores the default
    }

    // Audio thread body.
    void audioLoop(uint32_t seed)
    {
        std::mt19937 random(seed);
        while (!m_stopAudio.load(std::memory_order_acquire)) {
            // Irregular gaps: mostly none, now and then long enough for the processor to
            // count the host as no longer processing.
            const int roll = int(random() % 100);
            const int gapMs = roll < 70 ? 0 : roll < 95 ? int(random() % 5) : int(random() % 301);
            if (gapMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
            std::lock_guard<std::mutex> lock(m_host);
            if (!m_active)
                continue;  // hosts do not process an inactive processor
            const int32 frames = 1 + int32(random() % uint32_t(m_blockSize));
            if (random() % 4 == 0)
                m_block->inputEvents().addNoteOn(int32(random() % uint32_t(frames)), 0, 36, 0.8f);
            takePending();
            Watchdog::Call call(m_watchdog.audio, "IAudioProcessor::process");
            m_block->process(frames);
            m_blocks.fetch_add(1, std::memory_order_relaxed);
        }
    }
    void stopAudio() { m_stopAudio.store(true, std::memory_order_release); }
    int64_t blocks() const { return m_blocks.load(std::memory_order_relaxed); }

    // The processor's values as its state chunk carries them.
    std::array<float, kNumParameters> processorValues()
    {
        host::Bytes chunk;
        m_instance->getState(chunk);
        std::array<float, kNumParameters> values{};
        CPlug::readChunk(chunk.data(), int32_t(chunk.size()), values.data());
        return values;
    }

private:
    // Moves the pending changes into the next block (as many as its lists hold). Caller holds
    // m_host.
    void takePending()
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        size_t taken = 0;
        for (; taken < m_pending.size(); ++taken) {
            const auto& [id, value] = m_pending[taken];
            if (m_block->inputChanges().addChange(id, 0, value) != kResultOk)
                break;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(taken));
    }
    // Caller holds m_host.
    void flushPending()
    {
        while (m_active && hasPending()) {
            takePending();
            Watchdog::Call call(m_watchdog.ui, "IAudioProcessor::process (flush)");
            m_block->process(32);
        }
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pending.clear();
    }
    bool hasPending()
    {
        std::lock_guard<std::mutex> lock(m_pendingLock);
        return !m_pending.empty();
    }

    Watchdog m_watchdog{5000};
    LinkedPlugin m_plugin;
    host::PluginInstance* m_instance = nullptr;
    std::unique_ptr<host::ProcessBlock> m_block;
    std::mutex m_host;
    std::mutex m_pendingLock;
    std::vector<std::pair<ParamID, double>> m_pending;
    bool m_active = false;      // guarded by m_host for the audio thread
    int32_t m_blockSize = 512;  // guarded by m_host
    std::atomic<bool> m_stopAudio{false};
    std::atomic<int64_t> m_blocks{0};
};

void expectSameValues(StressHost& host)
{
    const auto processor = host.processorValues();
    int differing = 0;
    for (int32_t id = 0; id < kNumParameters; ++id) {
        const double controller = host.instance().controller()->getParamNormalized(ParamID(id));
        if (std::fabs(controller - double(processor[size_t(id)])) > 1e-6 && ++differing <= 10)
            ADD_FAILURE() << "parameter " << id << ": controller " << controller << ", processor "
                          << processor[size_t(id)];
    }
    EXPECT_EQ(differing, 0);
}

// Linked fader pairs and the hi-hat limits that hold each other apart get extra weight.
ParamID randomParameter(std::mt19937& random)
{
    static constexpr ParamID kLinkedVolumes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    switch (random() % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            return kLinkedVolumes[random() % 12];
        case 4:
            return 155 + ParamID(random() % 2);
        case 5:
            return 71 + ParamID(random() % 5);  // the link switches
        default:
            return ParamID(random() % kNumParameters);
    }
}

void runStress(uint32_t seed, int rounds)
{
    ScratchFolder folder;
    writeDevelopmentKit(folder.path(), 2000);
    ScopedEnv dev("BFORG_DEV_DIR", folder.path().c_str());

    StressHost host;
    ASSERT_TRUE(host.start());
    for (ParamID link = 71; link <= 75; ++link)
        host.setParameter(link, 1.0);

    std::thread audio([&host, seed] { host.audioLoop(seed * 7 + 1); });
    std::mt19937 random(seed);
    constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
    for (int round = 0; round < rounds; ++round) {
        const int roll = int(random() % 1000);
        if (roll < 860) {
            host.setParameter(randomParameter(random), bf::test::hostileParameterValue(random));
        } else if (roll < 880) {
            // Thousands of changes in one go.
            for (int i = 0; i < 500; ++i)
                host.setParameter(randomParameter(random), bf::test::hostileParameterValue(random));
        } else if (roll < 900) {
            // Long stretches inactive: values then reach the processor as messages.
            host.setActive(!host.active());
        } else if (roll < 915) {
            const bool wasActive = host.active();
            host.setActive(false);
            host.setup(kRates[random() % 3], 32 << (random() % 8));  // 32 .. 4096 frames
            if (random() % 2)
                host.refusedLayoutThenDefault();
            host.setActive(wasActive);
        } else if (roll < 930) {
            host.stopped([&] {
                Watchdog::Call call(host.watchdog().ui, "getState/setState");
                host::Bytes state;
                host.instance().getState(state);
                host.instance().setState(state, true);
            });
        } else if (roll < 945 && host.active()) {
            Watchdog::Call call(host.watchdog().ui, "setProcessing");
            host.instance().setProcessing(false);
            host.instance().setProcessing(true);
        } else {
            Watchdog::Call call(host.watchdog().ui, "notify idle");
            host.instance().sendToProcessor("idle");
        }
        if (round % 100 == 0)
            host.instance().clearMessages();  // the relays record every message
        // A user interface has other work too; it leaves the audio thread room to run.
        if (random() % 3 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    host.stopAudio();
    audio.join();
    host.stopped([&] {
        Watchdog::Call call(host.watchdog().ui, "notify idle (settle)");
        host.instance().sendToProcessor("idle");
    });
    EXPECT_GT(host.blocks(), 0);
    expectSameValues(host);
}

TEST(HostStress, UiAndAudioThreadsConvergeWithoutHanging)
{
    const char* seedText = std::getenv("BF_STRESS_SEED");
    const auto seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10))
                               : uint32_t(Clock::now().time_since_epoch().count());
    SCOPED_TRACE("BF_STRESS_SEED=" + std::to_string(seed));
    runStress(seed, 3000);
}

// The loop hosts froze in: with the processor inactive, a value set on one fader of a linked
// pair went to the processor, which moved the partner and reported it; the controller sent
// that report back, the processor moved the first fader again, and so on without end.
TEST(HostStress, LinkedPairSetWhileInactiveEndsAfterOneRound)
{
    auto plugin = LinkedPlugin::open();
    ASSERT_TRUE(plugin.instance);
    host::PluginInstance* instance = plugin.instance.get();
    IEditController* controller = instance->controller();
    controller->setParamNormalized(3, 0.56);
    controller->setParamNormalized(4, 0.60);
    controller->setParamNormalized(72, 1.0);  // links channels 3 and 4
    instance->clearMessages();

    Watchdog watchdog(5000);
    {
        Watchdog::Call call(watchdog.ui, "IEditController::setParamNormalized (linked)");
        controller->setParamNormalized(4, 0.5959);
    }
    instance->sendToProcessor("idle");

    // One "setparam" there; the partner's report and at most a confirmation back.
    EXPECT_EQ(instance->messages(Direction::controllerToProcessor).size(), 1u);
    EXPECT_LE(instance->messages(Direction::processorToController).size(), 3u);
    EXPECT_NEAR(controller->getParamNormalized(3), 0.56 - 0.0041, 1e-6);
    EXPECT_NEAR(controller->getParamNormalized(4), 0.5959, 1e-6);
    host::Bytes chunk;
    instance->getState(chunk);
    std::array<float, kNumParameters> values{};
    CPlug::readChunk(chunk.data(), int32_t(chunk.size()), values.data());
    EXPECT_NEAR(values[3], 0.56 - 0.0041, 1e-6);
    EXPECT_NEAR(values[4], 0.5959, 1e-6);
}

// A host that tears the processor down first while the controller (and its editor) still send:
// the messages go nowhere, and nothing hangs or crashes.
TEST(HostStress, ControllerKeepsSendingAfterTheProcessorIsGone)
{
    auto plugin = LinkedPlugin::open();
    ASSERT_TRUE(plugin.instance);
    host::PluginInstance* instance = plugin.instance.get();
    IEditController* controller = instance->controller();
    controller->setParamNormalized(72, 1.0);
    instance->relay(Direction::controllerToProcessor)->disconnect(instance->componentConnection());
    instance->component()->terminate();

    Watchdog watchdog(5000);
    Watchdog::Call call(watchdog.ui, "IEditController::setParamNormalized (processor gone)");
    for (int i = 0; i < 2000; ++i)
        EXPECT_EQ(controller->setParamNormalized(ParamID(3 + i % 2), i / 2000.0), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(4), 1999 / 2000.0, 1e-9);
}

}  // namespace
}  // namespace bf::test
