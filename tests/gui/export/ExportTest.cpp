// The editor's MIDI exporter on a headless frame: the drag of the temporary file, the
// right-click menu with "Save MIDI file…" and "Copy file path", the notice when nothing can be
// written, and the menu's and notice's life with the frame.
#include "ExportSupport.h"
#include "gui/editor/GuiExport.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/toolkit/ViewContainer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace bf::test {
namespace {

namespace fs = std::filesystem;

// A view that counts the clicks it gets.
class ClickView : public CView
{
public:
    using CView::CView;
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
    {
        // Every press is counted and reported as handled, so a test can tell whether a click
        // reached the row beneath a menu or notice.
        ++clicks;
        return kMouseEventHandled;
    }
    int clicks = 0;
};

class Exporter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A 600 by 400 headless frame; the menu placement test checks that the menu stays within
        // these edges.
        frame = new CFrame(CRect(0, 0, 600, 400), nullptr);
        ASSERT_TRUE(frame->open(nullptr, PlatformType::kHeadless));
        host = HeadlessFrame::of(frame);
        // The row spans y 200..220, so the click at (50, 210) used by several tests lands on it.
        row = new ClickView(CRect(20, 200, 300, 220));
        frame->addView(row);
        exporter = std::make_unique<CGuiMidiExporter>(frame, world.store, &world.library);
    }
    void TearDown() override
    {
        // The exporter goes first, before the frame it was given is closed. Tests that close the
        // frame themselves set it to null, and only then is the close skipped here.
        exporter.reset();
        if (frame != nullptr)
            frame->close();
    }

    static MidiExportRequest item(int32_t groove, int32_t bars = GrooveSlot::kWholeItem)
    {
        MidiExportRequest r;
        // bars defaults to the whole item; item(0, 1) asks for one bar of groove 0.
        r.slot = GrooveFixture::grooveSlot(groove, bars);
        r.defaultName = "Groove 03 - 8th Closed Hi-Hat.mid";
        return r;
    }
    MidiExportRequest composition(const std::vector<std::pair<int32_t, int32_t>>& grooveBars)
    {
        MidiExportRequest r;
        r.kind = MidiExportRequest::kComposition;
        for (auto [groove, bars] : grooveBars) {
            // Each block is built from the library and its bar count is then overridden. {{0, 2},
            // {1, 1}} gives two bars of the beat followed by one bar of the hats.
            auto block = makeCompositionBlock(world.library, GrooveFixture::grooveSlot(groove));
            EXPECT_TRUE(block.has_value());
            block->bars = bars;
            r.blocks.push_back(*block);
        }
        r.defaultName = "Composition.mid";
        return r;
    }
    std::vector<SmfNote> beatNotes() const
    {
        std::vector<SmfNote> notes;
        appendExpected(notes, twoBarBeat());
        return notes;
    }
    void rightClickMenu(const MidiExportRequest& request, CPoint where = CPoint(100, 100))
    {
        exporter->openExportMenu(row, where, request);
        ASSERT_NE(exporter->getMenu(), nullptr);
        ASSERT_TRUE(exporter->getMenu()->isOpen());
    }
    void choose(int32_t menuItem)
    {
        const CPoint at = exporter->getMenu()->itemRect(menuItem).getCenter();
        // The move before the click sets the menu's hovered row, as a pointer does before
        // pressing.
        host->mouseMove(at, 0);
        host->click(at);
    }
    // Drags out; the result the callback was given (kDragMoved, which no drag here gives,
    // when it was not called).
    DragResult dragOut(CView* from, const MidiExportRequest& request)
    {
        DragResult result = kDragMoved;
        int calls = 0;
        exporter->dragOut(from, request, [&](DragResult r) {
            result = r;
            ++calls;
        });
        // More than one callback for a single drag fails the test.
        EXPECT_LE(calls, 1);
        return result;
    }
    // "Save MIDI file…" to the end of its chooser: whether the file was written.
    bool saveAs(const MidiExportRequest& request)
    {
        std::optional<bool> written;
        if (!exporter->saveAs(request, [&](bool w) { written = w; }))
            return false;
        EXPECT_FALSE(written.has_value());  // the chooser is still up
        // Advancing the headless loop by 10 lets the chooser finish and the callback run.
        host->advanceTime(10);
        EXPECT_TRUE(written.has_value());
        return written.value_or(false);
    }
    // Makes the temporary file's name a folder: the export folder then takes no file.
    void blockTemporaryFile() { fs::create_directories(world.temporaryPath()); }

    ExportWorld world;
    CFrame* frame = nullptr;
    HeadlessFrame* host = nullptr;
    ClickView* row = nullptr;
    std::unique_ptr<CGuiMidiExporter> exporter;
};

TEST_F(Exporter, DragWritesTheItemAndOffersItsPathWithTheCopyCursor)
{
    std::string offered;
    uint32_t offeredSize = 0;
    IDataPackage::Type type = IDataPackage::kError;
    CCursorType during = kCursorDefault;
    // The handler runs inside the drag, so the cursor it reads and the file it checks belong to
    // the drag in progress.
    host->setDragHandler([&](IDataPackage* data) {
        EXPECT_EQ(data->getCount(), 1u);
        const void* buffer = nullptr;
        offeredSize = data->getData(0, buffer, type);
        offered = static_cast<const char*>(buffer);
        during = host->cursor();
        expectMidiFile(offered, beatNotes());
        return kDragCopied;
    });
    EXPECT_EQ(dragOut(row, item(0)), kDragCopied);
    EXPECT_EQ(offered, world.temporaryPath());
    // The size counts the terminating zero: a path of n characters is offered as n + 1 bytes.
    EXPECT_EQ(offeredSize, offered.size() + 1);
    EXPECT_EQ(type, IDataPackage::kFilePath);
    EXPECT_EQ(during, kCursorCopy);
    // Once dragOut has returned, the cursor is back to the default one.
    EXPECT_EQ(host->cursor(), kCursorDefault);
    EXPECT_FALSE(exporter->getNotice()->isShown());
}

TEST_F(Exporter, TheDragsResultIsPassedOnAndARefusedFileStays)
{
    for (DragResult answer : {kDragRefused, kDragCopied, kDragError}) {
        SCOPED_TRACE(answer);
        host->setDragHandler([answer](IDataPackage*) { return answer; });
        EXPECT_EQ(dragOut(row, item(0, 1)), answer);
        // The temporary file is kept whatever the target answered, refusal and error included.
        EXPECT_TRUE(fs::is_regular_file(world.temporaryPath()));
        EXPECT_EQ(host->cursor(), kCursorDefault);
    }
    // The last export (one bar of the groove) is the one in the file.
    std::vector<GrooveNote> beat = twoBarBeat();
    // twoBarBeat pushes bar 0's four notes first (starts 0, 0.25, 0.5, 0.75), so keeping four
    // leaves exactly the one bar that item(0, 1) asked for.
    beat.resize(4);
    std::vector<SmfNote> firstBar;
    appendExpected(firstBar, beat);
    expectMidiFile(world.temporaryPath(), firstBar);
}

TEST_F(Exporter, ADragThatOutlivesTheCallKeepsItsCursorAndFileUntilItEnds)
{
    // Held drags let dragOut return before the drag ends, so the callback, the cursor and the
    // frame's dragging state can be seen mid-drag.
    host->holdDrags(true);
    host->setDragHandler([](IDataPackage*) { return kDragCopied; });
    std::vector<DragResult> ended;
    exporter->dragOut(row, item(0), [&](DragResult r) { ended.push_back(r); });
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(frame->isDragging());
    EXPECT_EQ(host->cursor(), kCursorCopy);
    // A second drag while the target may still read the first file leaves that file alone.
    EXPECT_EQ(dragOut(row, item(0, 1)), kDragError);
    // The file still holds two bars, not the one bar the second drag asked for.
    expectMidiFile(world.temporaryPath(), beatNotes());
    ASSERT_TRUE(host->endHeldDrag());
    EXPECT_EQ(ended, std::vector<DragResult>{kDragCopied});
    EXPECT_FALSE(frame->isDragging());
    EXPECT_EQ(host->cursor(), kCursorDefault);

    // The window closing in the middle of a drag ends it with an error.
    exporter->dragOut(row, item(0), [&](DragResult r) { ended.push_back(r); });
    // Closing the frame during the held third drag ends it with kDragError. frame is cleared so
    // that TearDown does not close it again.
    frame->close();
    frame = nullptr;
    EXPECT_EQ(ended, (std::vector<DragResult>{kDragCopied, kDragError}));
}

TEST_F(Exporter, ACompositionDragsItsBlocksOneAfterTheOther)
{
    host->setDragHandler([](IDataPackage*) { return kDragCopied; });
    EXPECT_EQ(dragOut(row, composition({{0, 2}, {1, 1}})), kDragCopied);
    std::vector<SmfNote> expected;
    appendExpected(expected, twoBarBeat());
    // The hats follow the two bars of beat, shifted by 2 whole notes, which is tick 3840 at 1920
    // ticks per whole note.
    appendExpected(expected, eighthHats(), 2.0);
    expectMidiFile(world.temporaryPath(), expected, kCompositionTrackName);
}

TEST_F(Exporter, AnExportFolderThatTakesNoFileStartsNoDragAndSaysWhy)
{
    blockTemporaryFile();
    int drags = 0;
    host->setDragHandler([&](IDataPackage*) {
        ++drags;
        return kDragCopied;
    });
    EXPECT_EQ(dragOut(row, item(0)), kDragError);
    // The drag handler is never reached: the failure is found before any drag begins.
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(host->cursor(), kCursorDefault);
    ASSERT_TRUE(exporter->getNotice()->isShown());
    // The notice names the export folder, not the temporary file's own path.
    EXPECT_EQ(exporter->getNotice()->getText(),
              "The MIDI file could not be written to " + world.exportFolderPath() + ".");
    EXPECT_EQ(exporter->getNotice()->getParentView(), frame);

    // The next click dismisses the notice and still reaches the view under it.
    host->click(CPoint(50, 210));
    EXPECT_EQ(row->clicks, 1);
    EXPECT_FALSE(exporter->getNotice()->isShown());
}

#ifndef _WIN32
TEST_F(Exporter, AFullExportFolderStartsNoDragAndLeavesNoPartFile)
{
    // A file size limit stands in for a full disk: writes past it fail.
    struct rlimit old
    {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit drops, to 64 bytes, so the later setrlimit can raise it back to the old
    // value.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int drags = 0;
    host->setDragHandler([&](IDataPackage*) {
        ++drags;
        return kDragCopied;
    });
    const DragResult result = dragOut(row, composition({{0, 2}, {1, 2}}));
    // The limit and the handler are restored before any expectation, so later tests run without
    // the 64-byte limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, kDragError);
    EXPECT_EQ(drags, 0);
    // Nothing is left at the temporary path after the failed write.
    EXPECT_FALSE(fs::exists(world.temporaryPath()));
    EXPECT_TRUE(exporter->getNotice()->isShown());
    EXPECT_EQ(host->cursor(), kCursorDefault);
}
#endif

TEST_F(Exporter, ACompositionWithoutALibraryIsNotDragged)
{
    host->setDragHandler([](IDataPackage*) { return kDragCopied; });
    // The request is built while the library is still set, because composition() reads it; only
    // the export then runs without a library.
    const MidiExportRequest request = composition({{0, 1}});
    exporter->setLibrary(nullptr);
    EXPECT_EQ(dragOut(row, request), kDragError);
    EXPECT_TRUE(exporter->getNotice()->isShown());
}

TEST_F(Exporter, CopyFilePathPutsTheTemporaryFilesPathOnTheClipboard)
{
    rightClickMenu(item(0));
    // While the menu is open, it is the frame's modal view.
    EXPECT_EQ(frame->getModalView(), exporter->getMenu());
    EXPECT_EQ(exporter->getMenu()->getItemText(CGuiMidiExporter::kSaveFile),
              "Save MIDI file\xE2\x80\xA6");
    EXPECT_EQ(exporter->getMenu()->getItemText(CGuiMidiExporter::kCopyPath), "Copy file path");

    const CPoint over = exporter->getMenu()->itemRect(CGuiMidiExporter::kCopyPath).getCenter();
    host->mouseMove(over, 0);
    EXPECT_EQ(exporter->getMenu()->getHoverItem(), CGuiMidiExporter::kCopyPath);
    choose(CGuiMidiExporter::kCopyPath);
    EXPECT_FALSE(exporter->getMenu()->isOpen());
    EXPECT_EQ(frame->getModalView(), nullptr);
    EXPECT_EQ(host->clipboardText(), world.temporaryPath());
    // Copying the path also writes the file it names: the temporary file holds the groove
    // afterwards.
    expectMidiFile(world.temporaryPath(), beatNotes());
}

TEST_F(Exporter, TheMenuNoticesAndChooserSpeakTheEditorsLanguage)
{
    exporter->setLanguage(5);
    rightClickMenu(item(0));
    EXPECT_EQ(exporter->getMenu()->getItemText(CGuiMidiExporter::kSaveFile),
              "Guardar ficheiro MIDI\xE2\x80\xA6");
    EXPECT_EQ(exporter->getMenu()->getItemText(CGuiMidiExporter::kCopyPath),
              "Copiar caminho do ficheiro");
    // A change while the menu is up closes it; the next one speaks the new language.
    exporter->setLanguage(1);
    EXPECT_EQ(frame->getModalView(), nullptr);
    rightClickMenu(item(0));
    EXPECT_EQ(exporter->getMenu()->getItemText(CGuiMidiExporter::kCopyPath), "Dateipfad kopieren");
    choose(CGuiMidiExporter::kSaveFile);
    host->advanceTime(10);  // the chooser ends without a file
    ASSERT_EQ(host->fileSelectorRequests().size(), 1u);
    const FileSelectorRequest& asked = host->fileSelectorRequests()[0];
    // The chooser's title drops the menu entry's ellipsis, and its file type is described in the
    // same language.
    EXPECT_EQ(asked.title, "MIDI-Datei speichern");
    ASSERT_FALSE(asked.extensions.empty());
    EXPECT_EQ(asked.extensions[0].getDescription(), "MIDI-Datei");

    // A path inside a folder that does not exist makes the save fail, which brings up the notice
    // in German.
    const std::string path = world.root / "missing/groove.mid";
    host->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& paths) {
        paths.push_back(path);
        return true;
    });
    EXPECT_FALSE(saveAs(item(0)));
    EXPECT_EQ(exporter->getNotice()->getText(),
              "Die MIDI-Datei konnte nicht unter " + path + " gespeichert werden.");
    // A language without texts speaks English.
    exporter->setLanguage(9);
    EXPECT_FALSE(saveAs(item(0)));
    EXPECT_EQ(exporter->getNotice()->getText(),
              "The MIDI file could not be written to " + path + ".");
}

TEST_F(Exporter, SaveMidiFileWritesWhereTheUserChose)
{
    const std::string chosen = world.root / "My groove.mid";
    host->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& paths) {
        paths.push_back(chosen);
        return true;
    });
    rightClickMenu(item(0));
    choose(CGuiMidiExporter::kSaveFile);
    // The chooser ends later, on the loop's time.
    EXPECT_FALSE(fs::exists(chosen));
    host->advanceTime(10);
    ASSERT_EQ(host->fileSelectorRequests().size(), 1u);
    const FileSelectorRequest& asked = host->fileSelectorRequests()[0];
    EXPECT_EQ(asked.style, FileSelectorRequest::kSelectSaveFile);
    EXPECT_EQ(asked.defaultSaveName, "Groove 03 - 8th Closed Hi-Hat.mid");
    EXPECT_EQ(asked.defaultExtension, "mid");
    expectMidiFile(chosen, beatNotes());
    // No file named with ".part" is left beside the saved one.
    EXPECT_FALSE(fs::exists(chosen + ".part"));
    EXPECT_FALSE(exporter->getNotice()->isShown());

    // A name typed without an extension gets ".mid"; one with an extension keeps it.
    for (const char* typed : {"Typed", "Typed.midi"}) {
        const std::string path = world.root / typed;
        host->setFileSelectorHandler(
            [&](const FileSelectorRequest&, std::vector<std::string>& paths) {
                paths.push_back(path);
                return true;
            });
        EXPECT_TRUE(saveAs(item(0)));
        const std::string expected = std::string(typed) == "Typed" ? path + ".mid" : path;
        expectMidiFile(expected, beatNotes());
    }
    // Only "Typed.mid" was made from the name typed without an extension; no bare "Typed" file
    // exists.
    EXPECT_FALSE(fs::exists(world.root / "Typed"));
}

TEST_F(Exporter, SavingWhereNothingCanBeWrittenSaysSoAndLosesNothing)
{
    const std::string folder = world.root.folder("taken.mid");
    const std::string inMissingFolder = world.root / "missing/groove.mid";
    const std::string existing = world.root.file("keep.mid", "precious");
    // Two targets that cannot take a file: a folder named taken.mid offered as a file name, and a
    // name inside a folder that does not exist.
    for (const std::string& path : {folder.substr(0, folder.size() - 1), inMissingFolder}) {
        SCOPED_TRACE(path);
        host->setFileSelectorHandler(
            [&](const FileSelectorRequest&, std::vector<std::string>& paths) {
                paths.push_back(path);
                return true;
            });
        EXPECT_FALSE(saveAs(item(0)));
        ASSERT_TRUE(exporter->getNotice()->isShown());
        EXPECT_EQ(exporter->getNotice()->getText(),
                  "The MIDI file could not be written to " + path + ".");
        // The notice is dismissed each round, so the next round's check sees a new notice.
        exporter->getNotice()->dismiss();
    }
    EXPECT_TRUE(fs::is_directory(folder));
    // A failed save creates no missing folder.
    EXPECT_FALSE(fs::exists(world.root / "missing"));

    // A failing export leaves an existing file as it was.
    host->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& paths) {
        paths.push_back(existing);
        return true;
    });
    // A composition without blocks makes the export itself fail, after a writable path was chosen.
    MidiExportRequest empty;
    empty.kind = MidiExportRequest::kComposition;
    EXPECT_FALSE(saveAs(empty));
    // The existing file keeps its eight bytes.
    EXPECT_EQ(readBytes(existing), std::vector<uint8_t>({'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'}));
    EXPECT_FALSE(fs::exists(existing + ".part"));
}

TEST_F(Exporter, ACancelledSaveWritesNothing)
{
    host->setFileSelectorHandler([](const FileSelectorRequest&, std::vector<std::string>&) {
        // A chooser that reports success but hands back no path counts as cancelled.
        return true;  // closed without a choice
    });
    EXPECT_FALSE(saveAs(item(0)));
    EXPECT_FALSE(exporter->getNotice()->isShown());
    // A cancelled save writes not even the temporary file.
    EXPECT_FALSE(fs::exists(world.temporaryPath()));
}

TEST_F(Exporter, TheMenuClosesWithoutAChoiceOnAnOutsideClickOrEscape)
{
    rightClickMenu(item(0));
    host->click(CPoint(50, 210));
    EXPECT_FALSE(exporter->getMenu()->isOpen());
    EXPECT_EQ(row->clicks, 0);  // the closing click goes nowhere else

    rightClickMenu(item(0));
    VstKeyCode escape;
    escape.virt = VKEY_ESCAPE;
    // keyDown reports Escape as handled, and the menu closes without a choice.
    EXPECT_TRUE(host->keyDown(escape));
    EXPECT_FALSE(exporter->getMenu()->isOpen());
    EXPECT_EQ(frame->getModalView(), nullptr);

    // Pressing on one row and releasing on the other chooses nothing.
    rightClickMenu(item(0));
    host->mouseDown(exporter->getMenu()->itemRect(0).getCenter());
    host->mouseUp(exporter->getMenu()->itemRect(1).getCenter());
    // Pressing on one row and releasing on another leaves the menu open. Nothing was asked for,
    // copied or written.
    EXPECT_TRUE(exporter->getMenu()->isOpen());
    EXPECT_TRUE(host->fileSelectorRequests().empty());
    EXPECT_TRUE(host->clipboardText().empty());
    EXPECT_FALSE(fs::exists(world.temporaryPath()));
}

TEST_F(Exporter, ASecondRightClickReopensTheMenuForTheNewItem)
{
    rightClickMenu(item(0), CPoint(100, 100));
    rightClickMenu(composition({{1, 1}}), CPoint(580, 390));
    EXPECT_EQ(frame->getModalView(), exporter->getMenu());
    // The menu is counted among the frame's children; a reopening that added a second copy would
    // count 2.
    int menus = 0;
    for (uint32_t i = 0; i < frame->getNbViews(); ++i)
        menus += frame->getView(i) == exporter->getMenu() ? 1 : 0;
    EXPECT_EQ(menus, 1);
    // Kept inside the window near the frame's corner.
    const CRect rect = exporter->getMenu()->getViewSize();
    // The menu opened at (580, 390) is moved so that it stays inside the 600 by 400 frame.
    EXPECT_LE(rect.right, 600);
    EXPECT_LE(rect.bottom, 400);
    choose(CGuiMidiExporter::kCopyPath);
    std::vector<SmfNote> expected;
    appendExpected(expected, eighthHats());
    // The copied file holds only the hats, so the menu acts on the second request and not the
    // first.
    expectMidiFile(host->clipboardText(), expected, kCompositionTrackName);
}

TEST_F(Exporter, ClosingTheFrameUnderTheMenuAndNoticeIsSafe)
{
    blockTemporaryFile();
    EXPECT_EQ(dragOut(row, item(0)), kDragError);
    rightClickMenu(item(0));
    frame->close();
    frame = nullptr;
    EXPECT_FALSE(exporter->getMenu()->isOpen());
    EXPECT_FALSE(exporter->getNotice()->isShown());
    // After the frame is gone, dragOut with no view returns kDragError, opening the menu leaves it
    // closed, and copyPath returns false.
    EXPECT_EQ(dragOut(nullptr, item(0)), kDragError);
    exporter->openExportMenu(nullptr, CPoint(10, 10), item(0));
    EXPECT_FALSE(exporter->getMenu()->isOpen());
    EXPECT_FALSE(exporter->copyPath(item(0)));
}

TEST_F(Exporter, TheMenuAndNoticeAreDrawnInTheWindow)
{
    rightClickMenu(item(0), CPoint(100, 100));
    // Hovering row 0 before rendering gives it a different colour from row 1, so both colours are
    // checked in one frame.
    host->mouseMove(exporter->getMenu()->itemRect(0).getCenter(), 0);
    host->renderAll();
    const CPopupMenu& menu = *exporter->getMenu();
    // Pixels are read 2 px in from each row's top-left corner.
    EXPECT_EQ(host->pixel(static_cast<int32_t>(menu.itemRect(0).left) + 2,
                          static_cast<int32_t>(menu.itemRect(0).top) + 2),
              menu.hoverColor);
    EXPECT_EQ(host->pixel(static_cast<int32_t>(menu.itemRect(1).left) + 2,
                          static_cast<int32_t>(menu.itemRect(1).top) + 2),
              menu.backColor);
    exporter->getMenu()->close();

    // The notice is shown directly, with a text of the test's own, to check only its drawing.
    exporter->showNotice("Something to say.");
    host->renderAll();
    const CRect box = exporter->getNotice()->getViewSize();
    EXPECT_EQ(host->pixel(static_cast<int32_t>(box.left) + 3, static_cast<int32_t>(box.top) + 3),
              exporter->getNotice()->backColor);
}

}  // namespace
}  // namespace bf::test
