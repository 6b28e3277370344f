#pragma once
// Drag and drop: the data a drag carries, the drop-target interface views offer, and results.
// Thread: MT only.
#include "gui/toolkit/Base.h"
#include "gui/toolkit/Events.h"
#include "gui/toolkit/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bf {

// What a drag carries: a list of typed entries.
class IDataPackage : public CBaseObject
{
public:
    enum Type
    {
        kFilePath = 0,  // UTF-8 path; the size counts the terminating zero byte
        kText,          // UTF-8 text
        kBinary,
        kError = -1,
    };
    virtual uint32_t getCount() const = 0;
    virtual uint32_t getDataSize(uint32_t index) const = 0;
    virtual Type getDataType(uint32_t index) const = 0;
    // Points `buffer` at entry `index` and returns its size; 0 and kError for a bad index.
    virtual uint32_t getData(uint32_t index, const void*& buffer, Type& type) const = 0;
};

// An IDataPackage that keeps copies of its entries.
class CDropSource : public IDataPackage
{
public:
    CDropSource() = default;
    CDropSource(const void* buffer, uint32_t size, Type type) { add(buffer, size, type); }
    // Copies one entry; false for a null buffer with a non-zero size.
    bool add(const void* buffer, uint32_t size, Type type);

    uint32_t getCount() const override { return static_cast<uint32_t>(entries_.size()); }
    uint32_t getDataSize(uint32_t index) const override;
    Type getDataType(uint32_t index) const override;
    uint32_t getData(uint32_t index, const void*& buffer, Type& type) const override;

private:
    struct Entry
    {
        std::vector<uint8_t> bytes;
        Type type;
    };
    std::vector<Entry> entries_;
};

enum class DragOperation
{
    Copy,
    Move,
    None,
};

// Result of a drag this program started (View::doDrag).
enum DragResult
{
    kDragRefused = 0,
    kDragMoved = 1,
    kDragCopied = 2,
    kDragError = -1,
};

// The "file://" URI of a local path, percent-encoded (letters, digits and "-._~/" stay).
std::string fileUriOf(const std::string& path);
// The local path a "file://" URI names (host part empty or "localhost"), escapes decoded; ""
// for other URIs.
std::string pathOfFileUri(const std::string& uri);

// Told, once, how a drag this program started ended.
using DragEndedCallback = std::function<void(DragResult)>;

// A drag over a view: the data, the position in the coordinates of the view's parent (like a
// mouse handler's point) and the modifier keys.
struct DragEventData
{
    IDataPackage* drag = nullptr;
    CPoint pos;
    CButtonState modifiers;
};

// Receives drags over the view it is registered on (CView::setDropTarget).
class IDropTarget : public CBaseObject
{
public:
    virtual DragOperation onDragEnter(DragEventData data) = 0;
    virtual DragOperation onDragMove(DragEventData data) = 0;
    virtual void onDragLeave(DragEventData data) = 0;
    // True when the drop was taken.
    virtual bool onDrop(DragEventData data) = 0;
};

}  // namespace bf
