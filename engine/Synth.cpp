#include "engine/Synth.h"

#include <new>

namespace bf {

CSynth::CSynth() = default;
CSynth::~CSynth() = default;

void CSynth::clearPlayers()
{
    players_.reset();
    mixerChannels_.reset();
    pieceCount_ = 0;
    for (ChannelGroup& group : groups_)
        group.count = 0;
}

int32_t CSynth::load(double sampleRate, int32_t channelCount, const char* /*developmentPath*/,
                     const char* /*contentName*/)
{
    clearPlayers();
    loaded_ = true;
    buildPlayers(sampleRate, channelCount);
    return pieceCount_;
}

int32_t CSynth::loadFrom(double sampleRate, const char* /*contentPath*/, int32_t channelCount)
{
    return load(sampleRate, channelCount);
}

bool CSynth::buildPlayers(double /*sampleRate*/, int32_t channelCount)
{
    channelCount_ =
        channelCount < 0 ? 0 : (channelCount > kMaxChannels ? kMaxChannels : channelCount);
    return true;
}

int32_t CSynth::noteOn(const NoteEvent& e)
{
    int32_t piece = -1;
    return noteOn(e, piece);
}

int32_t CSynth::noteOn(const NoteEvent& /*e*/, int32_t& pieceIndex)
{
    pieceIndex = -1;
    return -1;
}

void CSynth::noteOff(const NoteEvent& /*e*/) {}

void CSynth::render(float* const* outputs, int32_t frames, int32_t channelCount)
{
    for (int32_t i = 0; i < pieceCount_; ++i)
        players_[i]->render(outputs, frames, channelCount);
}

void CSynth::applySetting(int32_t kind, int32_t channel, int32_t type, float value)
{
    if (!loaded_)
        return;
    if (kind != kSettingMixer)
        return;
    if (channel == -1) {
        for (int32_t i = 0; i < pieceCount_; ++i)
            players_[i]->applySetting(type, value);
    } else if (channel >= 0 && channel < channelCount_) {
        const ChannelGroup& group = groups_[channel];
        for (int32_t i = 0; i < group.count; ++i)
            players_[group.members[i]]->applySetting(type, value);
    }
}

void CSynth::chokeNote(int32_t /*note*/, int32_t /*sampleOffset*/) {}

void CSynth::controllerChange(int32_t /*number*/, int32_t /*value*/) {}

int32_t CSynth::channelNote(int32_t /*channel*/) const
{
    return -1;
}

void CSynth::exportNoteMapping(float* /*values*/) const {}

void CSynth::importNoteMapping(const float* /*values*/) {}

bool CSynth::piece(int32_t /*index*/, const char*& /*name*/, int32_t& /*note*/) const
{
    return false;
}

int32_t CSynth::kitVersion() const
{
    return 0;
}

const InstrumentPlayer* CSynth::player(int32_t index) const
{
    return index >= 0 && index < pieceCount_ ? players_[index].get() : nullptr;
}

int32_t CSynth::channelMemberCount(int32_t channel) const
{
    return channel >= 0 && channel < channelCount_ ? groups_[channel].count : 0;
}

int32_t CSynth::mixerChannelOf(int32_t pieceIndex) const
{
    return pieceIndex >= 0 && pieceIndex < pieceCount_ ? mixerChannels_[pieceIndex] : -1;
}

}  // namespace bf
