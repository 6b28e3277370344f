#pragma once
// Loading a chosen kit while the current one plays. A worker thread builds a whole new synth
// kit (content, players, sound pointers) at the current rate; the audio thread takes the
// finished kit between blocks with one atomic exchange (takeReady), swaps it in, and hands the
// old one back (retire), also with one atomic exchange, once its voices have faded out. The
// message thread (service) joins finished workers, starts the newest waiting request and frees
// retired kits. The audio thread never allocates, frees, locks or waits here.
#include "content/KitContent.h"
#include "engine/ParameterTable.h"
#include "engine/Synth.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace bf {

// What to load: the kit named `name` ("" = the default kit) from `sources`, or the file at
// `path` when it is set (tools and tests), at `rate` Hz for `channelCount` mixer channels.
struct KitRequest
{
    ContentSources sources;
    std::string path;
    std::string name;
    double rate = 0.0;
    int32_t channelCount = kNumMixerChannels;
    uint64_t generation = 0;  // the chooser's count of requests; newer ones win
};

// A loaded kit, ready to swap in.
struct PreparedKit
{
    static constexpr size_t kNameBytes = 256;

    CSynth synth;
    float mapping[kNumMappingValues] = {};  // the kit's own notes, as note values
    int32_t pieceCount = 0;
    int32_t version = 0;
    double rate = 0.0;
    uint64_t generation = 0;
    bool missing = false;          // the named kit was not found: the default kit loaded
    char name[kNameBytes] = {};    // the kit that loaded ("" = the default kit)
    char wanted[kNameBytes] = {};  // the kit that was asked for
};

// Loads `request` into `kit` (any thread but RT; allocates and reads files). The default kit
// loads in place of a named kit that cannot be found.
void loadKitInto(const KitRequest& request, PreparedKit& kit) noexcept;

class KitLoader
{
public:
    KitLoader() = default;
    // Waits for a running load and frees every kit still held.
    ~KitLoader();
    KitLoader(const KitLoader&) = delete;
    KitLoader& operator=(const KitLoader&) = delete;

    // MT. Loads `request` on a worker; while another load runs it waits, and a newer request
    // replaces a waiting one.
    void request(KitRequest request);
    // MT. Joins a finished worker, starts a waiting request, frees retired kits.
    void service();
    // MT. True from a request until its kit is ready (or dropped).
    bool busy() const;
    // MT. Drops a waiting request and a ready kit nobody took (a load of the same kit on the
    // message thread made them stale).
    void dropPending();

    // RT. The finished kit, now the caller's; null when none is ready.
    PreparedKit* takeReady() noexcept;
    // RT. Hands a kit back to be freed on the message thread. False while the previous one
    // still waits there: keep it and try again at the next block.
    bool retire(PreparedKit* kit) noexcept;

private:
    void start(KitRequest request);
    void freeRetired();

    std::thread worker_;
    std::atomic<bool> working_{false};
    std::optional<KitRequest> waiting_;
    std::atomic<PreparedKit*> ready_{nullptr};
    std::atomic<PreparedKit*> retired_{nullptr};
};

}  // namespace bf
