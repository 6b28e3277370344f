/*
 * Loads kits off the audio thread and hands them over through two atomic pointers. request() keeps
 * only the newest waiting request, and service(), called again later, starts it once the previous
 * worker has finished. The worker publishes its PreparedKit in ready_, replacing any kit not yet
 * taken; the audio side takes it with takeReady() and gives back the kit it replaces through
 * retire(), which holds one kit at a time until service() frees it.
 */
#include "engine/KitLoader.h"

#include "content/KitLibrary.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace bf {
namespace {

void copyName(char* out, const std::string& name)
{
    // Names longer than kNameBytes - 1 bytes are cut there, so the terminator always fits.
    const size_t length = std::min(name.size(), PreparedKit::kNameBytes - 1);
    std::memcpy(out, name.data(), length);
    out[length] = '\0';
}

}  // namespace

void loadKitInto(const KitRequest& request, PreparedKit& kit) noexcept
{
    kit.rate = request.rate;
    kit.generation = request.generation;
    try {
        copyName(kit.wanted, request.name);
        std::string playing;
        ContentSources sources = request.sources;
        sources.kit.clear();
        std::string file = request.path;
        // Without a path the name is looked up; an unknown name sets missing and the default kit
        // loads instead, as does a name that resolves to the default.
        if (file.empty() && !request.name.empty()) {
            const auto found =
                sources.moduleFolder.empty()
                    ? std::nullopt
                    : findKit(sources.moduleFolder, sources.userKitFolder, request.name);
            if (!found) {
                kit.missing = true;
            } else if (!found->isDefault) {
                file = found->path;
                playing = found->name;
            }
        }
        if (!file.empty())
            kit.pieceCount = kit.synth.loadFrom(request.rate, file.c_str(), request.channelCount);
        else
            kit.pieceCount = kit.synth.load(request.rate, request.channelCount, sources);
        // With a path the requested name is kept; otherwise the found kit's name, which stays
        // empty for the default.
        copyName(kit.name, request.path.empty() ? playing : request.name);
    } catch (...) {
        // Any exception leaves the kit with no pieces; rate, generation and version are still set.
        kit.pieceCount = 0;
    }
    if (kit.pieceCount > 0)
        kit.synth.exportNoteMapping(kit.mapping);
    kit.version = kit.synth.kitVersion();
}

KitLoader::~KitLoader()
{
    if (worker_.joinable())
        worker_.join();
    delete ready_.exchange(nullptr);
    delete retired_.exchange(nullptr);
}

void KitLoader::request(KitRequest request)
{
    waiting_ = std::move(request);
    service();
}

void KitLoader::service()
{
    freeRetired();
    // A worker still loading is never joined here, so this call does not wait for a load to
    // finish.
    if (worker_.joinable() && !working_.load(std::memory_order_acquire))
        worker_.join();
    if (!worker_.joinable() && waiting_) {
        KitRequest next = std::move(*waiting_);
        waiting_.reset();
        start(std::move(next));
    }
}

bool KitLoader::busy() const
{
    return waiting_.has_value() || working_.load(std::memory_order_acquire) ||
           ready_.load(std::memory_order_acquire) != nullptr;
}

void KitLoader::dropPending()
{
    waiting_.reset();
    delete ready_.exchange(nullptr, std::memory_order_acq_rel);
}

void KitLoader::start(KitRequest request)
{
    working_.store(true, std::memory_order_release);
    try {
        worker_ = std::thread([this, request = std::move(request)] {
            std::unique_ptr<PreparedKit> kit(new (std::nothrow) PreparedKit());
            if (kit) {
                loadKitInto(request, *kit);
                // A kit nobody took yet is stale now: the newer one replaces it.
                delete ready_.exchange(kit.release(), std::memory_order_acq_rel);
            }
            working_.store(false, std::memory_order_release);
        });
    } catch (...) {
        // No thread: the request is lost, and the kit in use stays.
        working_.store(false, std::memory_order_release);
    }
}

void KitLoader::freeRetired()
{
    delete retired_.exchange(nullptr, std::memory_order_acq_rel);
}

PreparedKit* KitLoader::takeReady() noexcept
{
    // The relaxed check skips the read-modify-write in the common case of no new kit.
    if (ready_.load(std::memory_order_relaxed) == nullptr)
        return nullptr;
    return ready_.exchange(nullptr, std::memory_order_acq_rel);
}

bool KitLoader::retire(PreparedKit* kit) noexcept
{
    PreparedKit* expected = nullptr;
    // False while an earlier retired kit has not been freed yet; ownership of `kit` then stays
    // with the caller.
    return retired_.compare_exchange_strong(expected, kit, std::memory_order_acq_rel);
}

}  // namespace bf
