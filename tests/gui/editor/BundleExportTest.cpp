// MIDI files out of the editor under the user's note mapping, with the plug-in's code linked in:
// the kick moved to another note on the settings page, every way out of the window (a groove
// row dragged, the composition dragged off the strip, "Save MIDI file…" and "Copy file path")
// writes the kick on its new note and leaves the other pieces where they are.
#include "gui/editor/GuiExport.h"
#include "gui/widgets/DropContainer.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/OrvListControl.h"
#include "gui/widgets/PopupMenu.h"
#include "tests/grooves/SmfCheck.h"
#include "tests/gui/editor/BundleEditorFixture.h"
#include "tests/support/GrooveFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace bf::test {
namespace {

using namespace Steinberg;

constexpr int32_t kStyleList = 567;
constexpr int32_t kGrooveList = 568;
constexpr int32_t kKickMainBox = 297;
constexpr int32_t kKickUpButton = 399;
constexpr int32_t kSnareAlt2Box = 297 + 2 * 17 + 1;
constexpr int32_t kSnareAlt2Remove = 501 + 2 * 17 + 1;
constexpr int32_t kConfirmRemove = 16;
constexpr int32_t kSettingsButton = 160;
constexpr int32_t kSettingsOk = 167;
constexpr int kKickNote = 36;
constexpr int kSnareNote = 38;
constexpr int kNewKickNote = 40;

class BundleExportTest : public BundleEditorFixture
{
protected:
    void prepareFolder() override
    {
        std::ofstream(folder.path() + "/dont_show_saving_warning.txt") << "1";
        // Kick and snare in each groove; the second groove is one bar long.
        GrooveFixture fixture;
        fixture.groove({{36, 100, 0.0, 0.1}, {38, 90, 0.25, 0.1}, {36, 80, 1.5, 0.1}});
        fixture.groove({{38, 100, 0.0, 0.1}, {36, 100, 0.5, 0.1}});
        writeGrooveLibrary(fixture);
    }
    double openingPage() const override { return 0.5; }

    CPoint rowPoint(int32_t row) const { return centre(gui->browserList(kGrooveList)->row(row)); }
    void dragTo(CPoint from, CPoint to)
    {
        frame->mouseDown(from);
        frame->mouseMove(CPoint(from.x, from.y + 40), kLButton);
        frame->mouseMove(to, kLButton);
        frame->mouseUp(to);
    }
    // The kick's main note moved up with the settings page's step button, confirmed with OK;
    // the processor's new note map reaches the editor.
    void moveKickTo(int note)
    {
        frame->click(centre(gui->control(kSettingsButton)));
        ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
        // The snare's second extra note holds 40 by default: it is removed first.
        frame->click(centre(gui->control(kSnareAlt2Box)));
        frame->click(centre(gui->control(kSnareAlt2Remove)));
        frame->click(centre(gui->control(kConfirmRemove)));
        frame->click(centre(gui->control(kKickMainBox)));
        for (int n = kKickNote; n < note; ++n)
            frame->click(centre(gui->control(kKickUpButton)));
        renderBlocks(1);
        frame->click(centre(gui->control(kSettingsOk)));
        ticks(2);
        ASSERT_EQ(gui->modalPage(), -1);
        renderBlocks(1);
        ticks(2);
        ASSERT_FLOAT_EQ(static_cast<float>(instance->controller()->getParamNormalized(89)),
                        (note + 1) / 128.f);
    }
    // The notes a written file plays (note-ons only).
    static std::multiset<int> playedNotes(const std::string& path)
    {
        const SmfCheck file = checkSmf(readBytes(path));
        EXPECT_TRUE(file.ok()) << path << ": " << file.error;
        std::multiset<int> notes;
        for (const SmfNote& n : file.notes)
            if (n.on)
                notes.insert(n.note);
        return notes;
    }
};

TEST_F(BundleExportTest, EveryFileLeavingTheWindowPlaysTheKickOnItsNewNote)
{
    std::vector<std::multiset<int>> dragged;
    frame->setDragHandler([&](IDataPackage* data) {
        const void* buffer = nullptr;
        IDataPackage::Type type = IDataPackage::kError;
        data->getData(0, buffer, type);
        dragged.push_back(playedNotes(static_cast<const char*>(buffer)));
        return kDragCopied;
    });
    frame->click(centre(gui->browserList(kStyleList)->row(1)));
    ASSERT_EQ(gui->browserList(kGrooveList)->rowCount(), 2);

    // Before the remap the files carry the kit's own notes.
    dragTo(rowPoint(0), CPoint(-40, -40));
    ASSERT_EQ(dragged.size(), 1u);
    EXPECT_EQ(dragged[0], (std::multiset<int>{kKickNote, kKickNote, kSnareNote}));

    moveKickTo(kNewKickNote);
    // The processor plays the kick from its new note: the remap is the one the user hears.
    block->inputEvents().addNoteOn(0, 0, kNewKickNote, 1.0f);
    EXPECT_GT(renderBlocks(4), 0.f);
    ticks(2);

    // A groove row dragged out.
    const std::multiset<int> firstGroove{kNewKickNote, kNewKickNote, kSnareNote};
    dragTo(rowPoint(0), CPoint(-40, -40));
    ASSERT_EQ(dragged.size(), 2u);
    EXPECT_EQ(dragged[1], firstGroove);

    // "Save MIDI file…" from the row's menu.
    const std::string saved = folder.path() + "/saved.mid";
    frame->setFileSelectorHandler([&](const FileSelectorRequest&, std::vector<std::string>& p) {
        p = {saved};
        return true;
    });
    CPopupMenu* menu = gui->getMidiExporter()->getMenu();
    frame->click(rowPoint(0), kRButton);
    ASSERT_TRUE(menu->isOpen());
    frame->click(menu->itemRect(CGuiMidiExporter::kSaveFile).getCenter());
    frame->advanceTime(1);  // the chooser ends
    EXPECT_EQ(playedNotes(saved), firstGroove);

    // "Copy file path": the temporary file the path names.
    frame->click(rowPoint(0), kRButton);
    ASSERT_TRUE(menu->isOpen());
    frame->click(menu->itemRect(CGuiMidiExporter::kCopyPath).getCenter());
    ASSERT_FALSE(frame->clipboardText().empty());
    EXPECT_EQ(playedNotes(frame->clipboardText()), firstGroove);

    // The composition of both grooves, dragged off the strip.
    dynamic_cast<CDropdownLst*>(gui->control(562))->itemChosen(0);  // one bar each
    const CPoint stripEnd(326 + 570, 480);
    dragTo(rowPoint(0), stripEnd);
    dragTo(rowPoint(1), stripEnd);
    ASSERT_EQ(gui->composerStrip()->blockCount(), 2);
    const CPoint block0(326 + 20, 480);
    frame->mouseDown(block0);
    frame->mouseMove(CPoint(block0.x, block0.y - 60), kLButton);
    frame->mouseUp(CPoint(block0.x, block0.y - 60));
    ASSERT_EQ(dragged.size(), 3u);
    EXPECT_EQ(dragged[2], (std::multiset<int>{kNewKickNote, kSnareNote, kSnareNote, kNewKickNote}));
}

}  // namespace
}  // namespace bf::test
