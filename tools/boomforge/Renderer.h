// Renders a MIDI song through the plug-in bundle, loaded the way a DAW loads it (host/):
// factory, component and controller, eight stereo outputs, set-up at the chosen rate and block
// size, then one process call per block with the song's events at their sample offsets. Notes
// and poly pressure travel as note and pressure events, controllers as MIDI data events (each
// message reaches the instrument at its own offset). The eight output buses are summed to one
// stereo pair. Runs on the tool's only thread.
#pragma once

#include "host/AttributeList.h"
#include "tools/boomforge/Smf.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bf::tool {

struct RenderSettings
{
    double sampleRate = 48000.0;  // Hz
    int32_t block = 256;          // frames per process call
    double tempo = 0.0;           // host tempo (bpm); 0: the song's first tempo, else 120
    double tail = -1.0;           // seconds after the song; < 0: until silence (at most 30 s)
    std::string kit;              // the kit to play, as a project names it; "" = the default kit
    // Fixes the instrument's choice among alternative sounds, so that renders with the same
    // seed are identical; without it the instrument seeds the choice from the clock.
    bool seeded = false;
    uint32_t seed = 0;
};

// A message to the processor (as an editor would send it), sent before the block that begins at
// `frame`; blocks are cut so that one begins there.
struct ScheduledMessage
{
    int64_t frame = 0;
    std::string id;
    host::AttributeMap attributes;
};

// Receives each rendered block: left and right, `frames` samples each.
using BlockSink = std::function<bool(const float* left, const float* right, int32_t frames)>;
// Told the seconds rendered so far and the song length.
using ProgressSink = std::function<void(double done, double total)>;

class Renderer
{
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads the bundle and prepares an instance at the settings' rate and block size. False
    // with a message when the bundle cannot be loaded or the instrument finds no kit content.
    bool open(const std::string& bundlePath, const RenderSettings& settings, std::string& error);

    // Kit pieces the instrument announced (0 when it announced none).
    int32_t pieceCount() const { return pieceCount_; }

    // Renders the whole song plus its tail into the sink, sending the messages (in frame order)
    // on the way. False with a message when the sink refuses a block or the processor a message.
    bool render(const SmfSong& song, const BlockSink& sink, const ProgressSink& progress,
                std::string& error, const std::vector<ScheduledMessage>& messages = {});

    // Events that did not fit a block and were dropped (an absurdly dense file).
    int64_t droppedEvents() const { return dropped_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    RenderSettings settings_;
    int32_t pieceCount_ = 0;
    int64_t dropped_ = 0;
};

// The bundle to use: `explicitPath` when given; else $BOOMFORGE_BUNDLE; else the bundle of the
// build tree this tool was built in; else ~/.vst3, /usr/local/lib/vst3, /usr/lib/vst3. Returns
// "" (and lists the places tried in `tried`) when none exists.
std::string findBundle(const std::string& explicitPath, std::string& tried);

}  // namespace bf::tool
