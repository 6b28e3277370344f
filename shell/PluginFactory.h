#pragma once
// The plug-in factory: the factory information and a fixed list of classes, each with its
// creation function. Thread: any (hosts call it from the message thread).
#include "pluginterfaces/base/ipluginbase.h"

#include <array>

namespace bf::vst {

using CreateFunction = Steinberg::FUnknown* (*)(void* context);

class CPluginFactory : public Steinberg::IPluginFactory3
{
public:
    static constexpr int kMaxClasses = 4;

    explicit CPluginFactory(const Steinberg::PFactoryInfo& info);
    virtual ~CPluginFactory();

    // Adds a class; false when the table is full.
    bool registerClass(const Steinberg::PClassInfo2& info, CreateFunction create);

    // IPluginFactory
    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) SMTG_OVERRIDE;
    Steinberg::int32 PLUGIN_API countClasses() SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index,
                                               Steinberg::PClassInfo* info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) SMTG_OVERRIDE;
    // IPluginFactory2
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index,
                                                Steinberg::PClassInfo2* info) SMTG_OVERRIDE;
    // IPluginFactory3
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index,
                                                      Steinberg::PClassInfoW* info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) SMTG_OVERRIDE;

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid,
                                                 void** obj) SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API addRef() SMTG_OVERRIDE;
    Steinberg::uint32 PLUGIN_API release() SMTG_OVERRIDE;

private:
    struct ClassEntry
    {
        Steinberg::PClassInfo2 info;
        CreateFunction create;
    };

    Steinberg::int32 m_refCount = 1;
    Steinberg::PFactoryInfo m_info;
    std::array<ClassEntry, kMaxClasses> m_classes{};
    Steinberg::int32 m_classCount = 0;
};

}  // namespace bf::vst
