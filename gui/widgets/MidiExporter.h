#pragma once
// What the groove lists and the composer strip hand over when one of their items leaves the
// plug-in as a MIDI file: dragged out of the window, or chosen from the right-click menu
// ("Save MIDI file…", "Copy file path"). The widgets describe the item; the exporter (the
// editor) writes the file and talks to the system.
// Thread: MT only.
#include "grooves/GrooveExport.h"
#include "grooves/GrooveSlot.h"
#include "gui/toolkit/DragAndDrop.h"
#include "gui/toolkit/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bf {

class CView;

// One groove or fill (kind kItem) or the whole composition (kComposition).
struct MidiExportRequest
{
    enum Kind
    {
        kItem,
        kComposition,
    };
    Kind kind = kItem;
    // kItem: the row's record and its raw MIDI bytes inside the library (null: taken from the
    // record resolved in the library).
    GrooveSlot slot;
    const uint8_t* raw = nullptr;
    size_t size = 0;
    // kComposition: the blocks in strip order and the strip's velocity offset.
    std::vector<CompositionBlock> blocks;
    int32_t velocityOffset = 0;
    // Both: whether the file carries the time signature.
    bool importSignature = false;
    // The file name offered by "Save MIDI file…", for example
    // "Groove 03 - 8th Closed Hi-Hat.mid" or "Composition.mid".
    std::string defaultName;
};

class IMidiExporter
{
public:
    virtual ~IMidiExporter() = default;
    // Writes the temporary file and starts the system's file drag from `from`, with the copy
    // cursor shown until it ends. `done` learns the drag's result once, when it ends (which
    // may be after this returns); kDragError at once when the file could not be written (no
    // drag starts, and the user is told why) or an earlier drag has not ended yet (its target
    // may still be reading the file, which is then left as it is).
    virtual void dragOut(CView* from, const MidiExportRequest& request,
                         DragEndedCallback done = {}) = 0;
    // Opens the small menu with "Save MIDI file…" and "Copy file path" at `where` (frame
    // coordinates) for the item.
    virtual void openExportMenu(CView* from, const CPoint& where,
                                const MidiExportRequest& request) = 0;
};

}  // namespace bf
