// The stores of the process: one per content file version and rate, kept while any kit holds
// it. A store being built is marked, so that a second kit asking for it waits for that build
// instead of building its own copy; kits asking for other files or rates build at the same
// time.
#include "content/ContentFileReader.h"
#include "content/SampleStore.h"
#include "content/XmlReader.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <tuple>

namespace bf {
namespace {

struct StoreKey
{
    platform::FileIdentity file;
    int32_t rate = 0;

    bool operator<(const StoreKey& other) const
    {
        return std::tie(file.device, file.inode, file.size, file.modifiedNs, rate) <
               std::tie(other.file.device, other.file.inode, other.file.size, other.file.modifiedNs,
                        other.rate);
    }
};

struct StoreSlot
{
    std::weak_ptr<const SampleStore> store;
    bool building = false;
};

struct StoreCache
{
    std::mutex mutex;
    std::condition_variable built;
    std::map<StoreKey, StoreSlot> slots;
};

StoreCache& cache()
{
    static StoreCache instance;
    return instance;
}

std::shared_ptr<const SampleStore> buildFromFile(ContentFileReader& reader, int32_t rate) noexcept
{
    if (!reader.readDefinitionText())
        return nullptr;
    const size_t length = reader.xmlLength();
    std::unique_ptr<XmlDocument> document = XmlDocument::parseBuffer(reader.takeXmlText(), length);
    if (!document)
        return nullptr;
    std::unique_ptr<SampleStore> store = SampleStore::build(*document->root(), &reader, rate);
    if (!store)
        return nullptr;
    store->adoptDefinitions(std::move(document));
    try {
        return std::shared_ptr<const SampleStore>(std::move(store));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

std::shared_ptr<const SampleStore> SampleStore::acquire(const std::string& path,
                                                        int32_t rate) noexcept
{
    // The file is opened first and read only when no kit holds its store yet.
    ContentFileReader reader;
    if (!reader.openFile(path))
        return nullptr;
    const StoreKey key{reader.identity(), rate >= 1 ? rate : 0};
    StoreCache& c = cache();
    try {
        std::unique_lock<std::mutex> lock(c.mutex);
        // Stores whose last kit let go leave empty slots behind.
        std::erase_if(c.slots, [](const auto& slot) {
            return !slot.second.building && slot.second.store.expired();
        });
        StoreSlot* slot = &c.slots[key];
        c.built.wait(lock, [&c, &key, &slot] {
            slot = &c.slots[key];
            return !slot->building;
        });
        if (std::shared_ptr<const SampleStore> store = slot->store.lock())
            return store;
        slot->building = true;
        lock.unlock();

        std::shared_ptr<const SampleStore> store = buildFromFile(reader, key.rate);

        // The slot stays in place while it is marked as building.
        lock.lock();
        slot->building = false;
        slot->store = store;
        lock.unlock();
        c.built.notify_all();
        return store;
    } catch (...) {
        // A failed lock: build this kit's own store, shared with nobody.
        return buildFromFile(reader, key.rate);
    }
}

}  // namespace bf
