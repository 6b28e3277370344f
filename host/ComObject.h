#pragma once
// Reference counting and interface lookup shared by the COM-style objects this host hands to
// plug-ins. Thread: any (the count is atomic; queryInterface only reads constants).
#include "pluginterfaces/base/funknown.h"

#include <atomic>

namespace bf::host {

// True when `iid` names interface I.
template <class I>
bool iidIs(const Steinberg::TUID iid)
{
    return Steinberg::FUnknownPrivate::iidEqual(iid, I::iid.toTUID());
}

// Implements FUnknown for a class deriving from Interfaces... (each an FUnknown-derived
// interface). The first interface also answers for FUnknown. Objects start with one reference
// owned by their creator and delete themselves when the last one is released.
template <class First, class... Rest>
class ComObject : public First, public Rest...
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;
    virtual ~ComObject() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        void* found = nullptr;
        if (iidIs<Steinberg::FUnknown>(iid))
            found = static_cast<Steinberg::FUnknown*>(static_cast<First*>(this));
        else
            found = lookup<First, Rest...>(iid);
        if (found == nullptr)
            found = queryExtra(iid);
        if (found == nullptr) {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        addRef();
        *obj = found;
        return Steinberg::kResultOk;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++refCount_; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        const Steinberg::uint32 left = --refCount_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    // Hook for derived classes that answer further (private) interface ids; returns the
    // pointer to hand out (without adding a reference) or nullptr.
    virtual void* queryExtra(const Steinberg::TUID /*iid*/) { return nullptr; }

private:
    template <class I, class... More>
    void* lookup(const Steinberg::TUID iid)
    {
        if (iidIs<I>(iid))
            return static_cast<I*>(this);
        if constexpr (sizeof...(More) > 0)
            return lookup<More...>(iid);
        else
            return nullptr;
    }

    std::atomic<Steinberg::uint32> refCount_{1};
};

// Implements FUnknown for an object whose lifetime its C++ owner controls (per-block process
// objects: event lists, parameter changes). Plug-ins may addRef/release it while they use it
// during a call, but the count never deletes the object.
template <class Interface>
class OwnedComObject : public Interface
{
public:
    OwnedComObject() = default;
    OwnedComObject(const OwnedComObject&) = delete;
    OwnedComObject& operator=(const OwnedComObject&) = delete;
    virtual ~OwnedComObject() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;
        if (iidIs<Steinberg::FUnknown>(iid) || iidIs<Interface>(iid)) {
            *obj = static_cast<Interface*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

}  // namespace bf::host
