#pragma once
// Reference counting and notifications shared by every toolkit object.
//
// Ownership follows one rule: an object starts with one reference owned by whoever created it;
// remember() adds one, forget() drops one and deletes the object at zero. Views added to a
// container hand their creator's reference to the container (see CViewContainer::addView).
//
// Thread: MT only (the counts are not atomic; the toolkit lives on the UI thread).
#include <cstdint>
#include <utility>

namespace bf {

using IdStringPtr = const char*;

enum CMessageResult
{
    kMessageUnknown = 0,
    kMessageNotified = 1,
};

class CBaseObject
{
public:
    CBaseObject() = default;
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    virtual void remember() { ++refCount_; }
    virtual void forget()
    {
        if (--refCount_ == 0)
            delete this;
    }
    int32_t getNbReference() const { return refCount_; }

    // A message from another object (a timer firing, a file selector ending, ...).
    virtual CMessageResult notify(CBaseObject* sender, IdStringPtr message)
    {
        return kMessageUnknown;
    }

private:
    int32_t refCount_ = 1;
};

// Holds one reference to a CBaseObject-derived object.
template <class T>
class SharedPointer
{
public:
    SharedPointer() = default;
    SharedPointer(std::nullptr_t) {}
    // Adds a reference to `p` (use owned() to adopt the creator's reference instead).
    explicit SharedPointer(T* p, bool addReference = true) : ptr_(p)
    {
        if (ptr_ && addReference)
            ptr_->remember();
    }
    SharedPointer(const SharedPointer& other) : ptr_(other.ptr_)
    {
        if (ptr_)
            ptr_->remember();
    }
    template <class U>
    SharedPointer(const SharedPointer<U>& other) : ptr_(other.get())
    {
        if (ptr_)
            ptr_->remember();
    }
    SharedPointer(SharedPointer&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ~SharedPointer() { reset(); }

    SharedPointer& operator=(const SharedPointer& other)
    {
        SharedPointer copy(other);
        std::swap(ptr_, copy.ptr_);
        return *this;
    }
    SharedPointer& operator=(SharedPointer&& other) noexcept
    {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    SharedPointer& operator=(T* p)
    {
        SharedPointer copy(p);
        std::swap(ptr_, copy.ptr_);
        return *this;
    }

    void reset()
    {
        if (T* p = std::exchange(ptr_, nullptr))
            p->forget();
    }
    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* p) const { return ptr_ == p; }
    bool operator==(const SharedPointer& other) const { return ptr_ == other.ptr_; }

private:
    T* ptr_ = nullptr;
};

// Adopts the creator's reference of a freshly made object.
template <class T>
SharedPointer<T> owned(T* p)
{
    return SharedPointer<T>(p, false);
}

template <class T, class... Args>
SharedPointer<T> makeOwned(Args&&... args)
{
    return owned(new T(std::forward<Args>(args)...));
}

}  // namespace bf
