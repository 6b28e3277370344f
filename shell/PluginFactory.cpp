/*
 * Answers a host's factory queries from a fixed table that registerClass fills before the factory
 * is handed out. Class records are returned by index in three formats. createInstance searches the
 * table by class id, builds the object with its creation function and hands back the requested
 * interface. The factory's reference count starts at one, so whoever creates it owns the first
 * reference, and the last release deletes it.
 */
#include "shell/PluginFactory.h"

#include "pluginterfaces/base/ustring.h"

#include <atomic>
#include <cstring>
#include <iterator>

using namespace Steinberg;

namespace bf::vst {

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : m_info(info) {}

CPluginFactory::~CPluginFactory() = default;

bool CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create)
{
    // The table never grows: once kMaxClasses entries are stored, or when no creation function is
    // given, the registration is refused and the count stays unchanged.
    if (m_classCount >= kMaxClasses || !create)
        return false;
    m_classes[m_classCount++] = {info, create};
    return true;
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info)
        return kInvalidArgument;
    *info = m_info;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses()
{
    return m_classCount;
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    // All three class queries use the same bound, so any index below countClasses() names a filled
    // entry.
    if (!info || index < 0 || index >= m_classCount)
        return kInvalidArgument;
    const PClassInfo2& c = m_classes[index].info;
    std::memcpy(info->cid, c.cid, sizeof(TUID));
    info->cardinality = c.cardinality;
    std::memcpy(info->category, c.category, sizeof(info->category));
    std::memcpy(info->name, c.name, sizeof(info->name));
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    if (!info || index < 0 || index >= m_classCount)
        return kInvalidArgument;
    *info = m_classes[index].info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    if (!info || index < 0 || index >= m_classCount)
        return kInvalidArgument;
    const PClassInfo2& c = m_classes[index].info;
    *info = PClassInfoW();
    std::memcpy(info->cid, c.cid, sizeof(TUID));
    info->cardinality = c.cardinality;
    std::memcpy(info->category, c.category, sizeof(info->category));
    // Names and version strings are widened from 8-bit to 16-bit characters, each bounded by its
    // destination's size.
    UString(info->name, std::size(info->name)).fromAscii(c.name);
    info->classFlags = c.classFlags;
    std::memcpy(info->subCategories, c.subCategories, sizeof(info->subCategories));
    UString(info->vendor, std::size(info->vendor)).fromAscii(c.vendor);
    UString(info->version, std::size(info->version)).fromAscii(c.version);
    UString(info->sdkVersion, std::size(info->sdkVersion)).fromAscii(c.sdkVersion);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid)
        return kInvalidArgument;
    for (int32 i = 0; i < m_classCount; ++i) {
        if (std::memcmp(m_classes[i].info.cid, cid, sizeof(TUID)) != 0)
            continue;
        // The creation function gets no context, and a null result is reported as out of memory.
        FUnknown* instance = m_classes[i].create(nullptr);
        if (!instance)
            return kOutOfMemory;
        const tresult result = instance->queryInterface(iid, obj);
        // The creation reference is dropped after the query. On success the reference taken by
        // queryInterface keeps the object; on failure this release gives up the only reference
        // taken here.
        instance->release();
        if (result != kResultOk)
            *obj = nullptr;
        return result == kResultOk ? kResultOk : kNoInterface;
    }
    // An unknown class id is reported the same way as an interface the class does not support.
    return kNoInterface;
}

// The host context is not kept.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*)
{
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj)
        return kInvalidArgument;
    if (FUnknownPrivate::iidEqual(iid, IPluginFactory::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory2::iid) ||
        FUnknownPrivate::iidEqual(iid, IPluginFactory3::iid) ||
        FUnknownPrivate::iidEqual(iid, FUnknown::iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPluginFactory::addRef()
{
    return FUnknownPrivate::atomicAdd(m_refCount, 1);
}

uint32 PLUGIN_API CPluginFactory::release()
{
    const int32 left = FUnknownPrivate::atomicAdd(m_refCount, -1);
    if (left == 0) {
        delete this;
        return 0;
    }
    return left;
}

}  // namespace bf::vst
