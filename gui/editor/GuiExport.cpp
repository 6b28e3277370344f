// CGuiMidiExporter: MIDI files out of the editor by drag, "Save MIDI file…" and
// "Copy file path".
#include "gui/editor/GuiExport.h"

#include "grooves/GrooveExport.h"
#include "gui/editor/Texts.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"
#include "platform/FileSystem.h"

#include <string>

namespace bf {

namespace {

// Folder separators of the paths file selectors return ('\\' only on Windows).
#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

using editor::TextId;
using editor::uiText;

// The folder part of `path` (with its separator), or the path itself when it has none.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.find_last_of(kSeparators);
    return slash == std::string::npos ? path : path.substr(0, slash + 1);
}

// A default file name without folder separators or control characters.
std::string plainFileName(const std::string& name)
{
    std::string out;
    for (char c : name)
        out += c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 ? '-' : c;
    while (!out.empty() && out.front() == '.')
        out.erase(out.begin());
    return out.empty() ? std::string("Groove.mid") : out;
}

}  // namespace

CGuiMidiExporter::CGuiMidiExporter(CFrame* frame, const SettingsStore& store,
                                   GrooveLibrary* library)
    : frame_(frame),
      store_(store),
      library_(library),
      menu_(makeOwned<CPopupMenu>()),
      notice_(makeOwned<CPopupNotice>())
{
    fillMenu();
}

void CGuiMidiExporter::fillMenu()
{
    menu_->addItem(uiText(TextId::SaveMidiFileItem, language_));
    menu_->addItem(uiText(TextId::CopyFilePathItem, language_));
}

void CGuiMidiExporter::setLanguage(int32_t language)
{
    if (language == language_)
        return;
    language_ = language;
    // The menu's rows are fixed once added: a new menu in the new language.
    menu_->close();
    menu_ = makeOwned<CPopupMenu>();
    fillMenu();
}

CGuiMidiExporter::~CGuiMidiExporter()
{
    closeOverlays();
}

void CGuiMidiExporter::closeOverlays()
{
    menu_->close();
    notice_->dismiss();
}

void CGuiMidiExporter::showNotice(const std::string& text)
{
    if (frame_ && frame_->isOpen())
        notice_->show(frame_.get(), text);
}

bool CGuiMidiExporter::writeFile(const MidiExportRequest& request, const std::string& path)
{
    if (path.empty())
        return false;
    if (request.kind == MidiExportRequest::kComposition) {
        if (library_ == nullptr)
            return false;
        return exportComposition(*library_, request.blocks, request.velocityOffset,
                                 request.importSignature, path);
    }
    return exportItem(library_, request.slot, request.raw, request.size, request.importSignature,
                      path);
}

std::string CGuiMidiExporter::exportTemporary(const MidiExportRequest& request)
{
    const std::string path = temporaryMidiPath(store_);
    if (path.empty()) {
        showNotice(uiText(TextId::ExportPathTooLong, language_));
        return {};
    }
    const std::string folder = folderOf(path);
    // The settings folder is made at start-up; make it again when it went away since.
    if (folder == store_.DocumentsSettingsFolder(false))
        store_.DocumentsSettingsFolder(true);
    // A new file each time rather than the old one cut short: some file systems write a
    // truncated file's data out at once when it is closed, which a drag would wait for. A drop
    // target still reading the previous file keeps it.
    platform::removeFile(path);
    if (!writeFile(request, path)) {
        // A file cut short (a full disk) is no MIDI file for anyone to find.
        platform::removeFile(path);
        showNotice(uiText(TextId::MidiNotWrittenTo, language_, folder));
        return {};
    }
    return path;
}

void CGuiMidiExporter::dragOut(CView* from, const MidiExportRequest& request,
                               DragEndedCallback done)
{
    const auto fail = [&done] {
        if (done)
            done(kDragError);
    };
    if (!frame_ || !frame_->isOpen() || frame_->isDragging()) {
        fail();
        return;
    }
    menu_->close();
    const std::string path = exportTemporary(request);
    if (path.empty()) {
        fail();
        return;
    }
    auto source = makeOwned<CDropSource>(path.c_str(), static_cast<uint32_t>(path.size() + 1),
                                         IDataPackage::kFilePath);
    SharedPointer<CFrame> frame = frame_;
    frame->setCursor(kCursorCopy);
    auto ended = [frame, done = std::move(done)](DragResult result) {
        frame->setCursor(kCursorDefault);
        if (done)
            done(result);
    };
    if (from != nullptr && from->getFrame() == frame.get())
        from->doDrag(source.get(), std::move(ended));
    else
        frame->doDrag(source.get(), std::move(ended));
}

void CGuiMidiExporter::openExportMenu(CView* from, const CPoint& where,
                                      const MidiExportRequest& request)
{
    if (!frame_ || !frame_->isOpen())
        return;
    // A second right-click while the menu is up opens it again at the new place for the new
    // item.
    menu_->close();
    notice_->dismiss();
    auto shared = std::make_shared<MidiExportRequest>(request);
    std::weak_ptr<bool> alive = alive_;
    menu_->popup(frame_.get(), where, [this, alive, shared](int32_t item) {
        if (alive.expired())
            return;
        if (item == kSaveFile)
            saveAs(*shared);
        else if (item == kCopyPath)
            copyPath(*shared);
    });
}

bool CGuiMidiExporter::saveAs(const MidiExportRequest& request, std::function<void(bool)> done)
{
    if (!frame_ || !frame_->isOpen())
        return false;
    SharedPointer<CNewFileSelector> selector =
        owned(CNewFileSelector::create(frame_.get(), CNewFileSelector::kSelectSaveFile));
    if (!selector)
        return false;
    selector->setTitle(uiText(TextId::SaveMidiFileTitle, language_));
    selector->setDefaultSaveName(plainFileName(request.defaultName));
    selector->setDefaultExtension(
        CFileExtension(uiText(TextId::MidiFileFilter, language_), "mid", "audio/midi"));
    // The chooser runs beside the host's loop (on Linux it is another program): the file is
    // written when it ends.
    auto shared = std::make_shared<MidiExportRequest>(request);
    std::weak_ptr<bool> alive = alive_;
    return selector->run([this, alive, shared, done](CNewFileSelector* chosen) {
        if (alive.expired())
            return;
        const char* first = chosen->getNumSelectedFiles() > 0 ? chosen->getSelectedFile(0) : "";
        const bool written = writeChosen(*shared, first != nullptr ? first : "");
        if (done)
            done(written);
    });
}

bool CGuiMidiExporter::writeChosen(const MidiExportRequest& request, std::string path)
{
    if (path.empty())
        return false;
    // A name typed without an extension gets the MIDI file's.
    const size_t name = path.find_last_of(kSeparators);
    if (path.find('.', name == std::string::npos ? 0 : name + 1) == std::string::npos)
        path += ".mid";
    // Written beside the target first and moved over it only when complete: a failed write
    // never leaves the user's file cut short. A file the user may not write stays untouched.
    if (platform::fileState(path) == platform::FileState::kNotWritable) {
        showNotice(uiText(TextId::MidiNotWrittenTo, language_, path));
        return false;
    }
    const std::string part = path + ".part";
    if (!writeFile(request, part) || !platform::replaceFile(part, path)) {
        platform::removeFile(part);
        showNotice(uiText(TextId::MidiNotWrittenTo, language_, path));
        return false;
    }
    return true;
}

bool CGuiMidiExporter::copyPath(const MidiExportRequest& request)
{
    if (!frame_ || !frame_->isOpen())
        return false;
    const std::string path = exportTemporary(request);
    if (path.empty())
        return false;
    if (!frame_->setClipboardText(path)) {
        showNotice(uiText(TextId::ClipboardFailed, language_));
        return false;
    }
    return true;
}

}  // namespace bf
