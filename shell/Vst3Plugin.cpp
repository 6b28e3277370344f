/*
 * Wraps the drum core as a VST3 audio processor with kOutputBuses stereo outputs, a 16-channel
 * MIDI input and a one-channel MIDI output. Controller requests arrive in notify on the message
 * thread and are queued in m_requests; whichever side holds the core through m_access applies
 * them: the audio thread at the start of each block, or the message thread when the host has not
 * run a block for kIdleAfterMs. The core's notifications go the other way through m_notices, with
 * parameter reports coalesced in m_reports, and sendNotices turns both into messages. Values are
 * copied into m_snapshot after every application, and the counters m_requestsQueued and
 * m_requestsPublished let getState wait until its snapshot holds every queued request. The kit is
 * loaded only when activation follows a set-up.
 */
#include "shell/Vst3Plugin.h"

#include "engine/ByteOrder.h"
#include "engine/ParameterTable.h"
#include "platform/Clock.h"
#include "pluginterfaces/base/ibstream.h"
#include "pluginterfaces/base/ustring.h"
#include "pluginterfaces/vst/ivsthostapplication.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "pluginterfaces/vst/vstspeaker.h"
#include "settings/SettingsStore.h"
#include "shell/HostInfo.h"
#include "shell/Messages.h"
#include "shell/ParameterIds.h"
#include "shell/PluginIds.h"

#include <algorithm>
#include <cstring>
#include <thread>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace bf {
namespace {

// Request sizes: the whole ring, and the largest single payload; notify cuts a data request's
// bytes to nothing when they exceed this payload limit.
constexpr size_t kRequestQueueBytes = 64 * 1024;
constexpr size_t kNoticeQueueBytes = 256 * 1024;
constexpr uint32_t kMaxRequestPayload = 1024;
// The largest notice is the pitch-name block: 17 records of 120 bytes.
constexpr uint32_t kMaxNoticePayload = 17 * msg::kPitchNameRecordSize;
// One little-endian float per parameter; sendValuesUpdate fills exactly this many bytes, so
// parameter 3 sits at bytes 12 to 15.
constexpr int32_t kValuesBytes = kNumParameters * 4;
// Caps the records queuePitchNames writes so the block fits kMaxNoticePayload; a kit of 20 pieces
// has only its first 17 considered.
constexpr int32_t kMaxPitchNames = 17;

// Host time-info bits the core understands.
constexpr int32_t kTimeFlagMask =
    0x2 | 0x4 | 0x8 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x8000;

uint32_t nowMs()
{
    // Millisecond tick shared by process, which stamps each block, and hostIsProcessing, which
    // measures the time since.
    return platform::tickMilliseconds();
}

}  // namespace

CVst3Plugin::CVst3Plugin()
    : m_requests(kRequestQueueBytes, kMaxRequestPayload),
      m_notices(kNoticeQueueBytes, kMaxNoticePayload)
{
    // Ties this processor to the edit controller class the host creates alongside it.
    setControllerClass(kControllerUID);
    // Seeds the snapshot with the core's starting values, so a getState before any block or set-up
    // still writes real values rather than zeros; m_published is also the copy publishValues
    // compares against.
    std::copy_n(currentValues(), kNumParameters, m_published.begin());
    m_snapshot.publish(m_published.data());
    // The per-user settings folder exists from the first instance on, not only after a first
    // write: the editor's first run finds a folder it can write to.
    SettingsStore().EnsureSettingsFolder();
}

CVst3Plugin::~CVst3Plugin() = default;

tresult PLUGIN_API CVst3Plugin::initialize(FUnknown* context)
{
    // The processor only compares the host name; the controller acts on it.
    m_hostIsAuWrapper = hostNameIs(context, kAuWrapperHostName);

    // Buses are added only once the base class has accepted the context; a failed initialize
    // returns its result untouched.
    const tresult result = AudioEffect::initialize(context);
    if (result != kResultOk)
        return result;

    {
        // The values are published only if the scope obtains the core; when it does not, the
        // snapshot keeps the constructor's copy.
        CoreAccess::MessageScope scope(m_access);
        if (scope.owns())
            publishValues();
    }

    // Buses are numbered from 1 in their names, so the first is "1 Boomforge"; each is stereo,
    // which is the only layout setBusArrangements accepts later.
    for (int32 i = 1; i <= kOutputBuses; ++i) {
        char ascii[32];
        std::snprintf(ascii, sizeof ascii, "%d Boomforge", static_cast<int>(i));
        String128 name{};
        UString(name, 128).fromAscii(ascii);
        addAudioOutput(name, SpeakerArr::kStereo, kMain, BusInfo::kDefaultActive);
    }
    addEventInput(STR16("Midi In"), 16, kMain, BusInfo::kDefaultActive);
    addEventOutput(STR16("BFORG MidiOut"), 1, kMain, BusInfo::kDefaultActive);
    return result;
}

tresult PLUGIN_API CVst3Plugin::terminate()
{
    // Notices still queued are sent before the base class is terminated.
    sendNotices();
    return AudioEffect::terminate();
}

tresult PLUGIN_API CVst3Plugin::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                   SpeakerArrangement* outputs, int32 numOuts)
{
    // Only the layout made in initialize is accepted: no inputs and kOutputBuses outputs, every
    // one stereo. A host offering one mono output gets kResultFalse and the arrangement stays as
    // it was.
    if (numIns != 0 || numOuts != kOutputBuses || !outputs)
        return kResultFalse;
    for (int32 i = 0; i < numOuts; ++i)
        if (outputs[i] != SpeakerArr::kStereo)
            return kResultFalse;
    return AudioEffect::setBusArrangements(inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API CVst3Plugin::setupProcessing(ProcessSetup& setup)
{
    // Refused set-ups change nothing.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue)
        return kResultFalse;
    // A sample size refusal answers kResultFalse, an unusable setup kInvalidArgument; both return
    // before any state is touched.
    if (!isUsableSetup(setup))
        return kInvalidArgument;
    {
        CoreAccess::MessageScope scope(m_access);
        if (scope.owns()) {
            // Pending requests are applied first, so the pitch names and the published values
            // reflect them.
            applyRequests();
            m_processMode = setup.processMode;
            setMaxBlockSize(setup.maxSamplesPerBlock);
            announceKitPieces();
            publishValues();
        }
    }
    // Set even when the scope could not take the core, so the next activation still loads the kit
    // for this set-up.
    m_setupPending = true;
    // Sends the pitch names announceKitPieces just queued.
    sendNotices();
    return AudioEffect::setupProcessing(setup);
}

// The kit's pieces named from its definitions alone (the samples load at activation), so that
// hosts reading drum names after set-up or a project load, before playback, find them.
void CVst3Plugin::announceKitPieces()
{
    readKitPieces();
    queuePitchNames();
}

// The kit is read for the set-up's rate when the processor is activated, not in
// setupProcessing: a host's plug-in scan creates and sets up processors without ever
// activating them, and must not pay for a kit load. Still on the message thread and before
// any block.
void CVst3Plugin::prepareForProcessing()
{
    // Without a set-up since the last kit load, activation loads nothing.
    if (!m_setupPending)
        return;
    CoreAccess::MessageScope scope(m_access);
    if (!scope.owns())
        return;
    // Cleared only once the core is held: a failed scope leaves the load for the next activation.
    m_setupPending = false;
    // Requests are applied before the rate is set and the core resumed, so a chunk queued by
    // setState is loaded before the kit is read.
    applyRequests();
    setSampleRate(processSetup.sampleRate);
    resume();
    // A values update the core asked for is queued here, ahead of the pitch names.
    if (takeValuesUpdateDue())
        sendValuesUpdate();
    queuePitchNames();
    publishValues();
}

tresult PLUGIN_API CVst3Plugin::setProcessing(TBool state)
{
    // Requests and notices are serviced before the base class sees the change.
    serviceMessageThread();
    return AudioEffect::setProcessing(state);
}

tresult PLUGIN_API CVst3Plugin::setActive(TBool state)
{
    // The kit loads while m_active is still false, so hostIsProcessing stays false and nothing
    // waits on a block during the load.
    if (state)
        prepareForProcessing();
    // Once inactive, hostIsProcessing returns false and the message thread applies queued requests
    // itself.
    m_active = state != 0;
    serviceMessageThread();
    // Tells the controller whether the processor is now active.
    msg::OutgoingMessage(*this, msg::kProcessorActive)
        .setInt(msg::kAttrState, state ? 1 : 0)
        .send();
    return AudioEffect::setActive(state);
}

tresult CVst3Plugin::receiveText(const char*)
{
    // Text from the host is ignored and reported as handled.
    return kResultOk;
}

// ---------------------------------------------------------------------------------------
// Audio thread

tresult PLUGIN_API CVst3Plugin::process(ProcessData& data)
{
    // Only 32-bit buffers were offered; anything else would be written with the wrong width.
    if (data.symbolicSampleSize != kSample32 || data.numSamples < 0)
        return kInvalidArgument;
    if (!m_access.tryEnterAudio()) {
        // The message thread is applying requests between blocks: render silence rather
        // than wait for it.
        for (int32 b = 0; b < data.numOutputs && data.outputs; ++b)
            for (int32 c = 0; c < data.outputs[b].numChannels; ++c)
                if (data.outputs[b].channelBuffers32 && data.outputs[b].channelBuffers32[c])
                    std::memset(data.outputs[b].channelBuffers32[c], 0,
                                sizeof(float) * static_cast<size_t>(std::max(0, data.numSamples)));
        return kResultOk;
    }
    // These stamps keep hostIsProcessing true for kIdleAfterMs after each block, so the message
    // thread leaves the queue to the audio thread meanwhile.
    m_lastProcessMs.store(nowMs(), std::memory_order_relaxed);
    m_processedOnce.store(true, std::memory_order_relaxed);

    // Requests come before the host's own changes: when both set the same parameter in one block,
    // the host's value, set last, is the one that stays.
    applyRequests();
    readTimeInfo(data.processContext);
    readParameterChanges(data.inputParameterChanges);
    readEvents(data.inputEvents);

    // m_outputs holds two pointers per bus, left then right; buses the host did not supply and
    // channels it lacks stay null. A bus at index 1 with one channel gives m_outputs[2] its buffer
    // and m_outputs[3] null.
    if (data.numOutputs > 0 && data.outputs) {
        const int32 buses = std::min(data.numOutputs, kOutputBuses);
        for (int32 i = 0; i < kOutputBuses; ++i) {
            float* left = nullptr;
            float* right = nullptr;
            if (i < buses) {
                const AudioBusBuffers& bus = data.outputs[i];
                if (bus.channelBuffers32 && bus.numChannels > 0)
                    left = bus.channelBuffers32[0];
                if (bus.channelBuffers32 && bus.numChannels > 1)
                    right = bus.channelBuffers32[1];
            }
            m_outputs[size_t(2 * i)] = left;
            m_outputs[size_t(2 * i + 1)] = right;
        }
        setOutputChannelCount(std::min(2 * buses, 2 * kOutputBuses));
        // Only the first bus has its silence flags cleared.
        data.outputs[0].silenceFlags = 0;
        processReplacing(nullptr, m_outputs.data(), std::max(0, data.numSamples));
        writeMidiOut(data.outputEvents);
    }

    // Values are published before leaving the audio side, so the message thread sees them when it
    // next takes the core.
    publishValues();
    m_access.leaveAudio();
    return kResultOk;
}

void CVst3Plugin::readTimeInfo(const ProcessContext* context)
{
    // Without a process context the core is told its time info is not filled and keeps none of the
    // old fields as current.
    if (!context) {
        setTimeInfoFilled(false);
        return;
    }
    TimeInfo& t = timeInfo();
    t.samplePos = static_cast<double>(context->projectTimeSamples);
    t.sampleRate = context->sampleRate;
    t.nanoSeconds = static_cast<double>(context->systemTime);
    t.ppqPos = context->projectTimeMusic;
    t.tempo = context->tempo;
    t.barStartPos = context->barPositionMusic;
    t.cycleStartPos = context->cycleStartMusic;
    t.cycleEndPos = context->cycleEndMusic;
    t.timeSigNumerator = context->timeSigNumerator;
    t.timeSigDenominator = context->timeSigDenominator;
    t.samplesToNextClock = context->samplesToNextClock;
    // Only the host state bits listed in kTimeFlagMask reach the core; any other bit is dropped.
    t.flags = static_cast<int32_t>(context->state) & kTimeFlagMask;
    setTimeInfoFilled(true);
}

// Takes only the last point of each queue, so a ramp within a block arrives as its final value at
// that point's sample offset.
void CVst3Plugin::readParameterChanges(IParameterChanges* changes)
{
    if (!changes)
        return;
    const int32 count = changes->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        if (!queue)
            continue;
        const int32 points = queue->getPointCount();
        int32 offset = 0;
        ParamValue value = 0;
        if (points <= 0 || queue->getPoint(points - 1, offset, value) != kResultOk)
            continue;
        const ParamID id = queue->getParameterId();
        if (id < kFirstControllerParameter) {
            // Core parameters are set and then confirmed, so m_reports can compare the value sent
            // with the value the core kept.
            setParameter(static_cast<int32_t>(id), static_cast<float>(value));
            confirmParameter(static_cast<int32_t>(id), static_cast<float>(value));
            continue;
        }
        // Controller emulation: 215 + channel * 130 + controller number.
        const uint32 c = id - kFirstControllerParameter;
        const uint32 number = c % kControllersPerChannel;
        const uint32 channel = (c / kControllersPerChannel) % 16;
        // Slots from 128 to the end of each channel's range carry no controller and are dropped.
        if (number >= 128)
            continue;
        const uint8_t bytes[3] = {
            static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number),
            static_cast<uint8_t>(std::clamp(static_cast<int>(value * 127.0), 0, 127))};
        midiShortMessage(bytes, offset);
    }
}

// Turns host events into the core's input: note-ons, three-byte data events and poly pressure.
// Note-offs and every other type fall to the default and are dropped.
void CVst3Plugin::readEvents(IEventList* events)
{
    if (!events)
        return;
    const int32 count = events->getEventCount();
    for (int32 i = 0; i < count; ++i) {
        Event e{};
        if (events->getEvent(i, e) != kResultOk)
            continue;
        switch (e.type) {
            case Event::kNoteOnEvent: {
                // A note-on with zero velocity is ignored rather than passed on as a release.
                if (e.noteOn.velocity == 0.0f)
                    break;
                NoteEvent note;
                note.sampleOffset = e.sampleOffset;
                note.channel = e.noteOn.channel;
                note.note = e.noteOn.pitch;
                note.velocity = e.noteOn.velocity;
                // Scaling by 127.1 lets full velocity reach 127: 1.0 gives 127.1, truncated to
                // 127; 0.5 gives 63.55, truncated to 63.
                note.velocityMidi = static_cast<int32_t>(e.noteOn.velocity * 127.1f);
                inputNoteOn(note);
                break;
            }
            case Event::kDataEvent:
                // Only the first three bytes reach midiShortMessage; shorter data events are
                // skipped.
                if (e.data.size >= 3 && e.data.bytes)
                    midiShortMessage(e.data.bytes, e.sampleOffset);
                break;
            case Event::kPolyPressureEvent: {
                // Channel and pitch are masked to MIDI ranges; pressure 0.5 becomes 63.
                const uint8_t bytes[3] = {
                    static_cast<uint8_t>(0xA0 | (e.polyPressure.channel & 0x0F)),
                    static_cast<uint8_t>(e.polyPressure.pitch & 0x7F),
                    static_cast<uint8_t>(
                        std::clamp(static_cast<int>(e.polyPressure.pressure * 127.0f), 0, 127))};
                midiShortMessage(bytes, e.sampleOffset);
                break;
            }
            default:
                break;
        }
    }
}

// Sends the notes the core queued through sendMidiOut, stamped with the block's musical position.
void CVst3Plugin::writeMidiOut(IEventList* events)
{
    if (events) {
        for (int32_t i = 0; i < m_midiOutCount; ++i) {
            const NoteEvent& n = m_midiOut[size_t(i)];
            Event e{};
            e.busIndex = 0;
            e.sampleOffset = n.sampleOffset;
            e.ppqPosition = timeInfo().ppqPos;
            e.flags = 0;
            // A MIDI velocity of 64 becomes about 0.504; zero or less turns the record into a
            // note-off.
            const float velocity = static_cast<float>(n.velocityMidi) / 127.0f;
            if (velocity > 0.0f) {
                e.type = Event::kNoteOnEvent;
                e.noteOn = {0, static_cast<int16>(n.note), 0.0f, velocity, 0, -1};
            } else {
                e.type = Event::kNoteOffEvent;
                e.noteOff = {0, static_cast<int16>(n.note), 0.0f, -1, 0.0f};
            }
            events->addEvent(e);
        }
    }
    // The count is reset even when the host gave no event list, so unsent notes never carry over
    // into the next block.
    m_midiOutCount = 0;
}

void CVst3Plugin::applyRequests()
{
    // Runs on whichever thread holds the core; each queued request is applied in the order it was
    // pushed.
    m_requests.drain([this](const QueuedMessage& m) {
        switch (m.kind) {
            case kRequestSetParam:
                setParameter(m.index, m.value);
                confirmParameter(m.index, m.value);
                break;
            case kRequestCommand:
                handleCommand(m.index, m.value);
                break;
            case kRequestData:
                handleData(m.index, m.bytes, static_cast<int32_t>(m.size));
                break;
            case kRequestPitchNames:
                queuePitchNames();
                break;
            case kRequestSeed:
                seedRandom(static_cast<uint32_t>(m.index));
                break;
            case kRequestChunk:
                setChunk(m.bytes, static_cast<int32_t>(m.size));
                // The host hands the controller the same chunk, but reports still on their
                // way could land after it: send the loaded values once more.
                for (int32_t id = 0; id < kNumParameters; ++id)
                    m_reports.mark(id, currentValues()[id]);
                break;
            default:
                break;
        }
        // Every drained request counts, unknown kinds included, so m_requestsApplied can catch up
        // with m_requestsQueued.
        ++m_requestsApplied;
    });
}

void CVst3Plugin::confirmParameter(int32_t id, float sent)
{
    // Ids outside the parameter table are applied by setParameter but never confirmed.
    if (id >= 0 && id < kNumParameters)
        m_reports.noteApplied(id, sent, currentValues()[id]);
}

void CVst3Plugin::publishValues()
{
    // The snapshot is republished only when a value changed, which keeps an unchanged block from
    // writing to it.
    if (std::memcmp(m_published.data(), currentValues(), sizeof(float) * kNumParameters) != 0) {
        std::copy_n(currentValues(), kNumParameters, m_published.begin());
        m_snapshot.publish(m_published.data());
    }
    // Published even without a change, with release order so that waitForRequests, reading with
    // acquire, sees the values those requests produced.
    m_requestsPublished.store(m_requestsApplied, std::memory_order_release);
}

void CVst3Plugin::queuePitchNames()
{
    // Record layout: piece index and MIDI note as little-endian 32-bit words, then the name in
    // kPitchNameLength bytes, cut and zero-terminated.
    std::array<uint8_t, kMaxPitchNames * msg::kPitchNameRecordSize> block{};
    int32_t count = 0;
    const int32_t pieces = std::min(kitPieceCount(), kMaxPitchNames);
    for (int32_t i = 0; i < pieces; ++i) {
        const char* name = nullptr;
        int32_t note = -1;
        // Pieces without a name or with a note outside 0 to 127 leave no gap: count numbers
        // records, while each record keeps its piece's own index.
        if (!kitPiece(i, name, note) || !name || !*name || note < 0 || note >= 128)
            continue;
        uint8_t* record = block.data() + size_t(count) * msg::kPitchNameRecordSize;
        putLE32(record, static_cast<uint32_t>(i));
        putLE32(record + 4, static_cast<uint32_t>(note));
        // The kit's first snare is announced under the plain name.
        const char* shown = std::strcmp(name, "Snare1") == 0 ? "Snare" : name;
        std::strncpy(reinterpret_cast<char*>(record + 8), shown, msg::kPitchNameLength);
        record[8 + msg::kPitchNameLength - 1] = 0;
        ++count;
    }
    // Pushed even with no records; sendNotices then sends a count of zero and no definitions.
    m_notices.push(kNoticePitchNames, count, 0.0f, block.data(),
                   static_cast<uint32_t>(count * msg::kPitchNameRecordSize));
}

// The core's notifications. They run on the thread that owns the core and only queue.
void CVst3Plugin::sendToEditor(int32_t index, float value)
{
    // Hit lights and player positions come with every block and are stale by the next one.
    // Without an editor draining the queue they must not crowd out the parameter changes the
    // host has to hear about.
    const bool transient =
        index == 171 || index == 172 || index == 178 || index == 195 || index == 196;
    // Transient notices are pushed by a separate call, so the ordinary push keeps its own
    // behaviour for lasting ones.
    if (transient)
        m_notices.pushTransient(kNoticeToEditor, index, value);
    else
        m_notices.push(kNoticeToEditor, index, value);
}

void CVst3Plugin::sendParamToEditor(int32_t id, float value)
{
    // In order with the other notices when there is room; a full queue must not lose it.
    if (m_notices.push(kNoticeParam, id, value))
        m_reports.noteReported(id, value);
    else
        m_reports.mark(id, value);
}

void CVst3Plugin::sendDataToEditor(int32_t index, const uint8_t* bytes, int32_t size)
{
    // A negative size, or bytes missing for a positive size, still queues the notice with its
    // index and no payload.
    if (size < 0 || (size > 0 && !bytes))
        size = 0;
    m_notices.push(kNoticeData, index, 0.0f, bytes, static_cast<uint32_t>(size));
}

void CVst3Plugin::sendValuesUpdate()
{
    std::array<uint8_t, kValuesBytes> bytes{};
    const float* values = currentValues();
    for (int32_t i = 0; i < kNumParameters; ++i)
        putLEFloat(bytes.data() + 4 * i, values[i]);
    // One block holds every value; if it does not fit, each parameter is marked instead so the
    // reports still reach the controller.
    const bool queued = m_notices.push(kNoticeValues, 0, 0.0f, bytes.data(), kValuesBytes);
    for (int32_t i = 0; i < kNumParameters; ++i) {
        if (queued)
            m_reports.noteReported(i, values[i]);
        else
            m_reports.mark(i, values[i]);
    }
}

void CVst3Plugin::kitSwapped(const PreparedKit& kit, bool adopted)
{
    // Zeroed, so the byte after each copied name is already the separator or terminator.
    std::array<char, 2 * PreparedKit::kNameBytes> text{};
    // Each name is capped at kNameBytes - 1 bytes, so the payload, playing + 1 + wanted + 1,
    // always fits the array. "Rock" and "Jazz" give ten bytes.
    const size_t playing = strnlen(kit.name, PreparedKit::kNameBytes - 1);
    const size_t wanted = strnlen(kit.wanted, PreparedKit::kNameBytes - 1);
    std::memcpy(text.data(), kit.name, playing);
    std::memcpy(text.data() + playing + 1, kit.wanted, wanted);
    // Bit 1 means the kit was adopted and bit 2 that it is missing; sendNotices decodes the same
    // bits.
    const int32_t flags = (adopted ? 1 : 0) | (kit.missing ? 2 : 0);
    m_notices.push(kNoticeKit, flags, 0.0f, text.data(),
                   static_cast<uint32_t>(playing + 1 + wanted + 1));
    if (adopted)
        queuePitchNames();
}

void CVst3Plugin::sendMidiOut(const NoteEvent& e)
{
    // Notes beyond kMidiOutCapacity in one block are dropped until writeMidiOut resets the count.
    if (m_midiOutCount < kMidiOutCapacity)
        m_midiOut[size_t(m_midiOutCount++)] = e;
}

// ---------------------------------------------------------------------------------------
// Message thread

tresult PLUGIN_API CVst3Plugin::notify(IMessage* message)
{
    // Every recognised message is only queued or recorded here; each branch ends by servicing the
    // message thread so work is applied and notices flushed.
    if (!message)
        return kInvalidArgument;
    IAttributeList* attrs = message->getAttributes();
    int64 index = 0;
    double value = 0.0;

    if (msg::isMessage(message, msg::kSendDat)) {
        const void* bytes = nullptr;
        uint32 size = 0;
        if (attrs && attrs->getInt(msg::kAttrIndex, index) == kResultOk) {
            // A data request without a readable binary, or one larger than the queue's payload, is
            // still queued with its index but no bytes.
            if (attrs->getBinary(msg::kAttrBin, bytes, size) != kResultOk)
                bytes = nullptr, size = 0;
            if (size > m_requests.maxPayload())
                size = 0, bytes = nullptr;
            queueRequest(kRequestData, static_cast<int32_t>(index), 0.0f, bytes, size);
        }
    } else if (msg::isMessage(message, msg::kSetParam)) {
        if (attrs && attrs->getInt(msg::kAttrIndex, index) == kResultOk &&
            attrs->getFloat(msg::kAttrValue, value) == kResultOk)
            queueRequest(kRequestSetParam, static_cast<int32_t>(index), static_cast<float>(value));
    } else if (msg::isMessage(message, msg::kSetMessage)) {
        if (attrs && attrs->getInt(msg::kAttrIndex, index) == kResultOk &&
            attrs->getFloat(msg::kAttrValue, value) == kResultOk)
            queueRequest(kRequestCommand, static_cast<int32_t>(index), static_cast<float>(value));
    } else if (msg::isMessage(message, msg::kRandomSeed)) {
        // The seed travels as an integer under the value attribute and is cut to 32 bits.
        if (attrs && attrs->getInt(msg::kAttrValue, index) == kResultOk)
            queueRequest(kRequestSeed, static_cast<int32_t>(static_cast<uint32_t>(index)), 0.0f);
    } else if (msg::isMessage(message, msg::kReqPitchNames)) {
        queueRequest(kRequestPitchNames, 0, 0.0f);
        serviceMessageThread();
        return kResultOk;
    } else if (msg::isMessage(message, msg::kLoadKit)) {
        const void* bytes = nullptr;
        uint32 size = 0;
        // A kit name is accepted only up to kMaxKitNameBytes and ends at its first zero byte;
        // anything else is ignored.
        if (attrs && attrs->getBinary(msg::kAttrKit, bytes, size) == kResultOk && bytes &&
            size <= msg::kMaxKitNameBytes) {
            const auto* text = static_cast<const char*>(bytes);
            playKit(std::string(text, strnlen(text, size)));
        }
        serviceMessageThread();
        return kResultOk;
    } else if (msg::isMessage(message, msg::kIdle)) {
        serviceMessageThread();
        return kResultOk;
    } else {
        serviceMessageThread();
        // Messages this class does not know go to the base class after servicing.
        return AudioEffect::notify(message);
    }
    serviceMessageThread();
    return kResultOk;
}

void CVst3Plugin::queueRequest(uint16_t kind, int32_t index, float value, const void* bytes,
                               uint32_t size)
{
    // A full queue means the audio thread has fallen behind: wait for it here, on the message
    // thread, rather than lose the request. Should the host stop calling process meanwhile,
    // apply the queue ourselves.
    if (!m_requests.fits(size))
        return;
    // Retries until there is room: the queue is applied here when no blocks are coming, otherwise
    // the thread yields to the audio thread.
    while (!m_requests.push(kind, index, value, bytes, size)) {
        if (!hostIsProcessing()) {
            applyRequestsHere();
        } else {
            std::this_thread::yield();
        }
    }
    // Counted only after the push, so getState never waits for a request that is not in the queue.
    ++m_requestsQueued;
}

bool CVst3Plugin::hostIsProcessing() const
{
    // False until the processor is active and has run a block; afterwards true only while the last
    // block is under kIdleAfterMs old.
    if (!m_active || !m_processedOnce.load(std::memory_order_relaxed))
        return false;
    return nowMs() - m_lastProcessMs.load(std::memory_order_relaxed) < kIdleAfterMs;
}

void CVst3Plugin::serviceMessageThread()
{
    // Requests are applied here only when no block will do it; kit loads come next, and notices
    // last so whatever the first two raised goes out in the same call.
    if (!hostIsProcessing() && !m_requests.empty())
        applyRequestsHere();
    serviceKitLoads();
    sendNotices();
}

void CVst3Plugin::serviceKitLoads()
{
    // The base class advances the kit loads; swapping the ready kit in needs the core.
    CPlug::serviceKitLoads();
    // With no block to take it, a ready kit is swapped in here.
    if (!hostIsProcessing()) {
        CoreAccess::MessageScope scope(m_access);
        if (scope.owns()) {
            // Values are published only when a kit was actually adopted.
            if (adoptReadyKit(false))
                publishValues();
        }
    }
}

void CVst3Plugin::playKit(const std::string& name)
{
    // Asking again for the kit already chosen, with no load running, changes nothing and sends no
    // kit state.
    if (name == chosenKit() && !kitLoading())
        return;
    chooseKit(name);
    // While inactive no block takes the core, so names come from the chosen kit's definitions.
    if (!m_active) {
        // Not loaded yet: the pieces' names come from the chosen kit's definitions.
        CoreAccess::MessageScope scope(m_access);
        if (scope.owns())
            announceKitPieces();
    }
    // Reports the kit still playing and whether a load is running; the kit's own notice follows
    // when the swap happens.
    sendKitState(m_playingKit, std::string(), false);
}

void CVst3Plugin::sendKitState(const std::string& playing, const std::string& missing, bool failed)
{
    msg::OutgoingMessage out(*this, msg::kKitState);
    out.setBinary(msg::kAttrKit, playing.data(), static_cast<uint32_t>(playing.size()))
        .setInt(msg::kAttrState, kitLoading() ? 1 : 0)
        .setInt(msg::kAttrFailed, failed ? 1 : 0);
    // The missing attribute is set only when a missing kit is named.
    if (!missing.empty())
        out.setBinary(msg::kAttrMissing, missing.data(), static_cast<uint32_t>(missing.size()));
    out.send();
}

void CVst3Plugin::waitForRequests()
{
    // Spins until every queued request has been applied and published, applying them itself
    // whenever the host has stopped processing.
    while (m_requestsPublished.load(std::memory_order_acquire) < m_requestsQueued) {
        if (!hostIsProcessing())
            applyRequestsHere();
        else
            std::this_thread::yield();
    }
}

void CVst3Plugin::applyRequestsHere()
{
    CoreAccess::MessageScope scope(m_access);
    // When the audio thread holds the core nothing is applied; callers loop and try again.
    if (scope.owns()) {
        applyRequests();
        publishValues();
    }
}

tresult PLUGIN_API CVst3Plugin::setState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    std::array<uint8_t, kChunkSize> chunk{};
    // A shorter read returns the bytes it got; only a full-size chunk is followed by the extension
    // naming the kit.
    const int32_t size = readStateChunk(state, false, chunk);
    // Projects of earlier builds end with the chunk and play the default kit.
    const std::string kit =
        size == kChunkSize ? kitOfState(readStateExtension(state)) : std::string();
    // The chunk is applied later, by the next block or the message thread; the same request marks
    // every parameter for reporting.
    queueRequest(kRequestChunk, 0, 0.0f, chunk.data(), static_cast<uint32_t>(size));
    playKit(kit);
    if (!m_active) {
        // No block runs while inactive: taking the core makes no block silent.
        CoreAccess::MessageScope scope(m_access);
        if (scope.owns())
            announceKitPieces();
    }
    serviceMessageThread();

    char name[kMaxTextLength] = {};
    getProgramName(name);
    msg::OutgoingMessage(*this, msg::kIdProgName)
        .setBinary(msg::kIdProgName, name, static_cast<uint32_t>(std::strlen(name) + 1))
        .send();
    return kResultOk;
}

tresult PLUGIN_API CVst3Plugin::getState(IBStream* state)
{
    if (!state)
        return kInvalidArgument;
    // Waits so the snapshot includes every request queued before this call, such as a chunk from a
    // setState just before.
    waitForRequests();
    std::array<float, kNumParameters> values{};
    // Reads the snapshot, not the core, which the audio thread may be writing.
    m_snapshot.read(values.data());
    std::array<uint8_t, kChunkSize> chunk{};
    writeChunk(values.data(), chunk.data());
    int32 written = 0;
    state->write(chunk.data(), kChunkSize, &written);
    // A short write fails the call and the kit extension is not written.
    if (written != kChunkSize)
        return kResultFalse;
    // The default kit writes nothing more: such projects load in every build alike.
    return writeStateExtension(state, chosenKit()) ? kResultOk : kResultFalse;
}

void CVst3Plugin::sendParamMessage(int32_t id, float value)
{
    msg::OutgoingMessage(*this, msg::kParam2Editor)
        .setFloat(msg::kAttrValue, value)
        .setInt(msg::kAttrIndex, id)
        .send();
}

void CVst3Plugin::sendNotices()
{
    // Set for the whole drain, so a call from inside a send returns at once instead of draining
    // the queue twice.
    if (m_sendingNotices)
        return;  // a peer answered from inside send(); the outer loop picks it up
    m_sendingNotices = true;
    // Coalesced reports are taken before the ordered queue is read and sent after it, with
    // the newest values: nothing older can follow them.
    const ParamReports::Bits reports = m_reports.take();
    m_notices.drain([this](const QueuedMessage& m) {
        switch (m.kind) {
            case kNoticeToEditor:
                msg::OutgoingMessage(*this, msg::kIdMessage2Editor)
                    .setFloat(msg::kAttrM2eFloat, m.value)
                    .setInt(msg::kAttrM2eInt, m.index)
                    .send();
                break;
            case kNoticeParam:
                sendParamMessage(m.index, m.value);
                break;
            case kNoticeData:
                msg::OutgoingMessage(*this, msg::kSendDte)
                    .setBinary(msg::kAttrBin, m.bytes, m.size)
                    .setInt(msg::kAttrIndex, m.index)
                    .send();
                break;
            case kNoticeValues:
                msg::OutgoingMessage(*this, msg::kDataUpdate)
                    .setBinary(msg::kDataUpdate, m.bytes, m.size)
                    .send();
                break;
            case kNoticeKit: {
                // Payload: the kit that plays, a zero byte, the kit that was asked for.
                const char* text = reinterpret_cast<const char*>(m.bytes);
                // Payload "Rock\0Jazz\0" of size 10: playing is "Rock", 4 < 10, so wanted is read
                // from offset 5 with at most 5 bytes, giving "Jazz".
                const std::string playing(text, strnlen(text, m.size));
                const std::string wanted = playing.size() < m.size
                                               ? std::string(text + playing.size() + 1,
                                                             strnlen(text + playing.size() + 1,
                                                                     m.size - playing.size() - 1))
                                               : std::string();
                const bool adopted = (m.index & 1) != 0;
                const bool missing = (m.index & 2) != 0;
                if (adopted)
                    m_playingKit = playing;
                // A kit that is missing or loaded nothing is no longer the choice.
                if (missing || !adopted)
                    forgetMissingKit(wanted);
                // A kit that was not adopted is reported as a failure, while the kit still playing
                // stays in m_playingKit.
                sendKitState(m_playingKit, missing ? wanted : std::string(), !adopted);
                break;
            }
            case kNoticePitchNames: {
                msg::OutgoingMessage out(*this, msg::kPitchNameDefs);
                out.setInt(msg::kAttrCount, m.index);
                // With no records the definitions attribute is left out and only the count is
                // sent.
                if (m.index > 0)
                    out.setBinary(msg::kAttrDefinitions, m.bytes, m.size);
                out.send();
                break;
            }
            default:
                break;
        }
    });
    // The taken reports go last, each with the newest value m_reports holds for its id.
    ParamReports::forEach(reports,
                          [this](int32_t id) { sendParamMessage(id, m_reports.value(id)); });
    m_sendingNotices = false;
}

}  // namespace bf
