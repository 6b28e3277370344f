#pragma once
// CGuiMidiExporter: the editor's side of taking grooves, fills and compositions out of the
// plug-in as MIDI files. A drag writes the temporary file of the export folder and hands its
// path to the system's file drag; the right-click menu saves a copy where the user chooses or
// puts the temporary file's path on the clipboard. Whatever cannot be written is reported in
// the window with a notice, and nothing is dragged.
//
// The exporter holds a reference to its frame: once the frame has closed, every call does
// nothing (drags end with kDragError).
//
// Thread: MT only (it resolves records in the editor's library).
#include "gui/widgets/MidiExporter.h"
#include "gui/widgets/PopupMenu.h"
#include "settings/SettingsStore.h"

#include <functional>
#include <memory>
#include <string>

namespace bf {

class CFrame;
class GrooveLibrary;

class CGuiMidiExporter final : public IMidiExporter
{
public:
    enum MenuItem : int32_t
    {
        kSaveFile = 0,
        kCopyPath = 1,
    };

    // `library` may be null: items are then written as their raw bytes and compositions fail.
    CGuiMidiExporter(CFrame* frame, const SettingsStore& store, GrooveLibrary* library);
    ~CGuiMidiExporter() override;

    void setLibrary(GrooveLibrary* library) { library_ = library; }
    // The language (0 en … 5 pt) of the menu, the notices and the chooser; English at first.
    void setLanguage(int32_t language);
    int32_t getLanguage() const { return language_; }

    // IMidiExporter
    void dragOut(CView* from, const MidiExportRequest& request,
                 DragEndedCallback done = {}) override;
    void openExportMenu(CView* from, const CPoint& where,
                        const MidiExportRequest& request) override;

    // "Save MIDI file…": asks for a place (default name from the request) and writes the file
    // there when the chooser ends. The chooser does not hold up the host's loop: this returns
    // once it is shown (false when it cannot be), and `done` learns later whether the file was
    // written (false when cancelled or not written: the notice tells why).
    bool saveAs(const MidiExportRequest& request, std::function<void(bool)> done = {});
    // "Copy file path": writes the temporary file and puts its path on the clipboard.
    bool copyPath(const MidiExportRequest& request);

    // Writes the temporary file (creating the settings folder when that is the export folder);
    // its path, or "" after telling the user why.
    std::string exportTemporary(const MidiExportRequest& request);
    // Writes the request's file to `path`; false when it could not.
    bool writeFile(const MidiExportRequest& request, const std::string& path);

    CPopupMenu* getMenu() const { return menu_.get(); }
    CPopupNotice* getNotice() const { return notice_.get(); }
    void showNotice(const std::string& text);
    // Closes the menu and the notice (the editor closing).
    void closeOverlays();

private:
    // Writes the file of a "Save MIDI file…" to the chosen `path` ("" when cancelled).
    bool writeChosen(const MidiExportRequest& request, std::string path);
    void fillMenu();

    SharedPointer<CFrame> frame_;
    SettingsStore store_;
    GrooveLibrary* library_;
    int32_t language_ = 0;
    SharedPointer<CPopupMenu> menu_;
    SharedPointer<CPopupNotice> notice_;
    // Menu choices run after the menu's event; they do nothing once the exporter is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bf
