// The note-mapping and e-drum panels of the settings page: selection and learn targets, step
// and remove buttons, duplicate and empty-main checks with their dialogs, learn feedback, the
// reset and clear confirmations, and mapping presets through the file selector.
#include "settings/MappingPreset.h"
#include "tests/gui/editor/EditorSupport.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace bf::test {
namespace {

using Call = FakeEditorController::Call;
using Strings = std::vector<std::string>;

// The note box of slot s is control 297 + s. The other per-slot groups used below (246, 348, 399,
// 450, 501) are offset by the slot in the same way.
constexpr int32_t kFirstBox = 297;
// This control shows while a duplicate note is in the mapping.
constexpr int32_t kHint = 244;
// Slot s = 17 × column + piece.
constexpr int32_t kKickMain = 0;
// 18 = 17 × 1 + 1, the second piece in the second column.
constexpr int32_t kSnareAlt1 = 18;

// Note n is stored as (n + 1)/128, which leaves 0 for "no note": note(36) is 37/128, and note 127
// reaches 1.0.
float note(int32_t n)
{
    return static_cast<float>(n + 1) / 128.f;
}

class MappingTest : public EditorTest
{
protected:
    // The saving notice is suppressed so that it cannot cover the panels.
    void SetUp() override { settings.write("dont_show_saving_warning.txt", "1"); }

    void openSettings()
    {
        controller.values[55] = 1.f;  // the mixer page, where 160 opens the settings
        open();
        host->click(windowPoint(160));
        ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    }
    void showPanel(int32_t k)
    {
        // The panel buttons lie 26 pixels apart below control 177, scaled by the zoom. The tick
        // lets the switch take effect.
        host->click(windowPoint(177) + CPoint(0, 26 * k * gui->getFrame()->getZoom()));
        ticks(1);
    }
    // A control's centre in window pixels, wherever its page lies.
    CPoint windowPoint(int32_t index) const
    {
        CView* view = gui->control(index);
        const CRect& r = view->getViewSize();
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        view->localToFrame(p);
        const double zoom = gui->getFrame()->getZoom();
        // The coordinates are scaled by the zoom because host clicks are in window pixels.
        return CPoint(p.x * zoom, p.y * zoom);
    }
    // A point of page `p` given in the page's own coordinates, in window pixels.
    CPoint pagePoint(int32_t p, CPoint where) const
    {
        // The page's first child converts from the page's own coordinates to the frame.
        CView* first = gui->page(p)->getView(0);
        first->localToFrame(where);
        const double zoom = gui->getFrame()->getZoom();
        return CPoint(where.x * zoom, where.y * zoom);
    }
    void setParam(int32_t id, float v)
    {
        controller.values[id] = v;
        // The controller and the editor are both updated, as a host would report a parameter
        // change.
        gui->parameterChanged(id, v);
    }
    // The parameter is read back from the controller, which is where the editor writes its edits.
    float param(int32_t id) { return controller.getParameter(id); }
    bool shown(int32_t index) const { return gui->control(index)->isVisible(); }
    bool pageShown(int32_t p) const
    {
        CViewContainer* container = gui->page(p);
        // A page counts as shown only when it is both attached and visible.
        return container->isAttached() && container->isVisible();
    }
    Call lastCommand(int32_t id) const
    {
        const auto all = commands(id);
        // A missing command gives a value of -99 that no real value equals, so the checks fail
        // instead of matching by chance.
        return all.empty() ? Call{"none", id, -99.f} : all.back();
    }
    // Clicks a note box: it is selected at the press and checked at the release.
    void clickBox(int32_t slot) { host->click(windowPoint(kFirstBox + slot)); }
};

TEST_F(MappingTest, SelectingANoteBoxMakesItTheLearnTargetAndTheBackgroundLetsGo)
{
    openSettings();
    clickBox(kSnareAlt1);
    EXPECT_EQ(gui->getSelectedSlot(), kFirstBox + kSnareAlt1);
    // Selecting a slot sends its index over 128 as the learn target on 190, here 18/128.
    EXPECT_EQ(lastCommand(190).value, kSnareAlt1 / 128.f);
    // Each of the five groups shows its control for the selected slot and hides its control for
    // slot 0.
    for (int32_t first : {246, 348, 399, 450, 501}) {
        EXPECT_TRUE(shown(first + kSnareAlt1)) << first;
        EXPECT_FALSE(shown(first + kKickMain)) << first;
    }
    // Another box takes the selection over.
    clickBox(kKickMain);
    EXPECT_FALSE(shown(399 + kSnareAlt1));
    EXPECT_TRUE(shown(399 + kKickMain));
    EXPECT_EQ(lastCommand(190).value, 0.f);

    controller.calls.clear();
    // A click on empty ground of page 15 ends the selection, and each of the three learn targets
    // is sent -1.
    host->click(pagePoint(15, CPoint(20, 300)));
    EXPECT_EQ(gui->getSelectedSlot(), -1);
    EXPECT_FALSE(shown(399 + kKickMain));
    for (int32_t id : {190, 191, 192})
        EXPECT_EQ(lastCommand(id).value, -1.f) << id;
}

TEST_F(MappingTest, EdrumBoxesSetTheirLearnTargets)
{
    openSettings();
    showPanel(1);
    ASSERT_TRUE(pageShown(16));
    struct Case
    {
        int32_t box;
        int32_t message;  // the learn target it sets, −1 none
        float target;
    };
    // Boxes 193 and 198 send raw targets on 191, and 204 sends one on 192. Box 209 sends 71/128 on
    // 190, and each box six further on adds one note: box 239 sends 76/128.
    const Case cases[] = {
        {188, -1, 0.f},  // the controller number learns nothing
        {193, 191, 155.f},
        {198, 191, 156.f},
        {204, 192, 159.f},
        {209, 190, 71.f / 128.f},
        {209 + 6 * 5, 190, 76.f / 128.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        controller.calls.clear();
        host->click(windowPoint(c.box));
        EXPECT_EQ(gui->getSelectedSlot(), c.box);
        for (int32_t id : {190, 191, 192}) {
            const float expected = id == c.message ? c.target : -1.f;
            EXPECT_EQ(lastCommand(id).value, expected) << id;
        }
        // Only the selected group shows its frame, highlight and step buttons.
        EXPECT_TRUE(shown(c.box + 2));
        EXPECT_TRUE(shown(c.box + 3));
        // Here 190 is a control index, the step buttons shown only for box 188, not the command of
        // the same number.
        EXPECT_EQ(shown(190), c.box == 188);
    }
    // A click on an empty spot of page 16 clears the selection and hides the last box's frame.
    host->click(pagePoint(16, CPoint(5, 120)));
    EXPECT_EQ(gui->getSelectedSlot(), -1);
    EXPECT_FALSE(shown(209 + 6 * 5 + 2));
}

TEST_F(MappingTest, ADuplicateIsMarkedAndOkShowsItsDialogUntilMended)
{
    openSettings();
    // Kick's main slot holds note 36 by default, so copying it to the snare slot creates a
    // duplicate.
    ASSERT_EQ(param(89), note(36));
    setParam(89 + kSnareAlt1, note(36));
    clickBox(kSnareAlt1);
    // Marker 40 marks the slot that the duplicate clashes with.
    EXPECT_EQ(gui->slotMarker(kFirstBox + kKickMain), 40);
    EXPECT_TRUE(shown(kHint));

    host->click(windowPoint(167));
    // Even after two ticks OK leaves the page open, shows the duplicate dialog on page 9 and sends
    // no 206.
    ticks(2);
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    EXPECT_TRUE(pageShown(9));
    EXPECT_TRUE(commands(206).empty());
    EXPECT_TRUE(settings.exists("language.txt"));  // the preferences are written all the same
    // Control 21 closes the dialog and hides the hint as well.
    host->click(windowPoint(21));
    EXPECT_FALSE(pageShown(9));
    EXPECT_FALSE(shown(kHint));

    // Removing the note asks first.
    clickBox(kSnareAlt1);
    // Removing a slot that holds a note opens confirmation page 4. Control 17 cancels and keeps
    // the note; control 16 confirms and sets it to 0.
    host->click(windowPoint(501 + kSnareAlt1));
    ASSERT_TRUE(pageShown(4));
    host->click(windowPoint(17));
    EXPECT_FALSE(pageShown(4));
    EXPECT_EQ(param(89 + kSnareAlt1), note(36));
    host->click(windowPoint(501 + kSnareAlt1));
    host->click(windowPoint(16));
    EXPECT_EQ(param(89 + kSnareAlt1), 0.f);
    EXPECT_FALSE(shown(kHint));

    // With the duplicate gone, OK closes the page at the next tick.
    host->click(windowPoint(167));
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(commands(206).size(), 1u);
}

TEST_F(MappingTest, AnEmptyMainNoteOutranksDuplicates)
{
    // Kick's main note is emptied before opening, and then slots 22 and 39 are given the same
    // note.
    controller.values[89 + kKickMain] = 0.f;
    openSettings();
    setParam(89 + 17 + 5, note(70));
    setParam(89 + 34 + 5, note(70));
    host->click(windowPoint(167));
    ticks(1);
    // The empty-main dialog, page 6, is shown in place of the duplicate dialog. Marker 39 goes on
    // the empty slot, and the duplicate stays unmarked.
    EXPECT_TRUE(pageShown(6));
    EXPECT_FALSE(pageShown(9));
    EXPECT_EQ(gui->slotMarker(kFirstBox + kKickMain), 39);
    EXPECT_EQ(gui->slotMarker(kFirstBox + 17 + 5), -1);
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    // Control 20 closes the dialog, and the mapping panel, page 15, shows again.
    host->click(windowPoint(20));
    EXPECT_FALSE(pageShown(6));
    EXPECT_TRUE(pageShown(15));
}

TEST_F(MappingTest, StepButtonsStopAtTheirRangeAndRepeatWhileHeld)
{
    openSettings();
    // A note slot reaches note 127 (128/128); an e-drum value stops at 127/128.
    setParam(89 + 40, 127.f / 128.f);
    clickBox(40);
    // Slot 40 steps from 127/128 up to 1.0 and stays there; slot 41 at 0 cannot step down.
    host->click(windowPoint(399 + 40));
    EXPECT_EQ(param(89 + 40), 1.f);
    host->click(windowPoint(399 + 40));
    EXPECT_EQ(param(89 + 40), 1.f);
    setParam(89 + 41, 0.f);
    clickBox(41);
    host->click(windowPoint(450 + 41));
    EXPECT_EQ(param(89 + 41), 0.f);

    showPanel(1);
    setParam(154, 127.f / 128.f);
    host->click(windowPoint(188));
    // On the e-drums panel the value stops at 127/128 going up, while a step down gives 126/128.
    host->click(windowPoint(190));
    EXPECT_EQ(param(154), 127.f / 128.f);
    host->click(windowPoint(191));
    EXPECT_EQ(param(154), 126.f / 128.f);

    // Held: a first repeat after 500 ms, then one every 100 ms, none after the release.
    showPanel(0);
    setParam(89 + 3, note(40));
    clickBox(3);
    const CPoint up = windowPoint(399 + 3);
    // The press steps once at once. Ticks are 10 ms apart, so 49 ticks bring no repeat and the
    // fiftieth brings the first, at 500 ms; ten more ticks bring the next.
    host->mouseDown(up);
    EXPECT_EQ(param(89 + 3), note(41));
    ticks(49);
    EXPECT_EQ(param(89 + 3), note(41));
    ticks(1);
    EXPECT_EQ(param(89 + 3), note(42));
    ticks(10);
    EXPECT_EQ(param(89 + 3), note(43));
    host->mouseUp(up);
    // Thirty ticks after the release bring no further step.
    ticks(30);
    EXPECT_EQ(param(89 + 3), note(43));
}

TEST_F(MappingTest, RemoveAsksOnlyForANoteAndChokeNotesToo)
{
    openSettings();
    setParam(89 + 30, 0.f);
    clickBox(30);
    // An empty slot is removed without asking.
    host->click(windowPoint(501 + 30));
    EXPECT_FALSE(pageShown(4));

    showPanel(1);
    ASSERT_EQ(param(160), note(83));
    host->click(windowPoint(209));
    // Box 213 removes the note of box 209's group, parameter 160, and that removal asks first.
    host->click(windowPoint(213));
    ASSERT_TRUE(pageShown(4));
    host->click(windowPoint(17));
    EXPECT_EQ(param(160), note(83));
    // A cancelled choke removal is forgotten: the next confirmation removes the note slot's.
    showPanel(0);
    setParam(89 + 30, note(90));
    clickBox(30);
    host->click(windowPoint(501 + 30));
    // This confirmation removes slot 30 only; parameter 160 keeps its note.
    host->click(windowPoint(16));
    EXPECT_EQ(param(89 + 30), 0.f);
    EXPECT_EQ(param(160), note(83));

    showPanel(1);
    host->click(windowPoint(209));
    host->click(windowPoint(213));
    host->click(windowPoint(16));
    // Confirming the choke removal clears parameter 160, closes page 4 and hides its remove
    // button.
    EXPECT_EQ(param(160), 0.f);
    EXPECT_FALSE(pageShown(4));
    EXPECT_FALSE(shown(213));
}

TEST_F(MappingTest, LearnedValuesLightTheSlotForFourTicks)
{
    openSettings();
    clickBox(kSnareAlt1);
    // The processor learned Kick's note into the selected slot.
    setParam(89 + kSnareAlt1, note(36));
    // 187 reports the learned note. The slot's light at 348 + 18 goes on, and the clash with Kick
    // is marked at once.
    gui->onProcessorValue(187, note(36));
    EXPECT_EQ(valueOf(348 + kSnareAlt1), 1.f);
    EXPECT_EQ(gui->slotMarker(kFirstBox + kKickMain), 40);
    // Three ticks leave it lit, and the fourth turns it off.
    ticks(3);
    EXPECT_EQ(valueOf(348 + kSnareAlt1), 1.f);
    ticks(1);
    EXPECT_EQ(valueOf(348 + kSnareAlt1), 0.f);

    showPanel(1);
    host->click(windowPoint(198));
    // With box 198 selected, 188 lights 199 for four ticks.
    gui->onProcessorValue(188, 4.f / 128.f);
    EXPECT_EQ(valueOf(199), 1.f);
    ticks(4);
    EXPECT_EQ(valueOf(199), 0.f);
    // Pressure learned with no pressure box selected lights nothing.
    gui->onProcessorValue(189, 0.5f);
    EXPECT_EQ(valueOf(205), 0.f);
    host->click(windowPoint(204));
    gui->onProcessorValue(189, 0.5f);
    EXPECT_EQ(valueOf(205), 1.f);
}

TEST_F(MappingTest, ResetAndClearAskFirst)
{
    openSettings();
    // Control 170 opens page 5, where 19 cancels and 18 confirms, sending 207 once.
    host->click(windowPoint(170));
    ASSERT_TRUE(pageShown(5));
    host->click(windowPoint(19));
    EXPECT_FALSE(pageShown(5));
    EXPECT_TRUE(commands(207).empty());
    host->click(windowPoint(170));
    host->click(windowPoint(18));
    EXPECT_FALSE(pageShown(5));
    EXPECT_EQ(commands(207).size(), 1u);

    // Control 169 opens page 21, where 174 cancels and 173 confirms, sending 208 once.
    host->click(windowPoint(169));
    ASSERT_TRUE(pageShown(21));
    host->click(windowPoint(174));
    EXPECT_TRUE(commands(208).empty());
    host->click(windowPoint(169));
    host->click(windowPoint(173));
    EXPECT_FALSE(pageShown(21));
    EXPECT_EQ(commands(208).size(), 1u);
}

TEST_F(MappingTest, ReopenedWithTheSettingsOpenTheMappingIsCheckedAgain)
{
    openSettings();
    setParam(89 + kSnareAlt1, note(36));
    gui->removed();
    // Reattaching builds a new frame, so the host is fetched again for that frame.
    gui->attached(nullptr, kPlatformTypeHeadless);
    host = HeadlessFrame::of(gui->getFrame());
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    // Both slots of the duplicate are marked again as soon as the window reopens.
    EXPECT_NE(gui->slotMarker(kFirstBox + kKickMain), -1);
    EXPECT_NE(gui->slotMarker(kFirstBox + kSnareAlt1), -1);
}

class MappingPresetTest : public MappingTest
{
protected:
    // The selector answers with `path` (or fails when it is empty).
    void answerWith(const std::string& path)
    {
        // An empty path makes the handler report a cancelled selector.
        host->setFileSelectorHandler([path](const FileSelectorRequest&, Strings& paths) {
            if (path.empty())
                return false;
            paths = {path};
            return true;
        });
    }
    std::string presetFolder() const
    {
        std::string folder = documents.path() + "QUILL_AUDIO/Boomforge/Presets/MIDI_Mapping/";
        // The folder is spelled with the platform's separator, as the editor reports it.
        std::replace(folder.begin(), folder.end(), '/', platform::kPathSeparator);
        return folder;
    }
};

TEST_F(MappingPresetTest, SaveClearLoadGivesTheSameValuesBack)
{
    openSettings();
    EXPECT_EQ(gui->getMappingPresetFolder(), presetFolder());
    // The preset folder exists once the settings page is open.
    ASSERT_TRUE(std::filesystem::is_directory(presetFolder()));
    setParam(89 + 50, note(99));
    setParam(158, 0.25f);
    std::vector<float> before;
    // Parameters 89 to 139 are the 51 note slots, three columns of 17, and 153 to 166 are the 14
    // e-drum values; all 65 must come back.
    for (int32_t id = 89; id <= 139; ++id)
        before.push_back(param(id));
    for (int32_t id = 153; id <= 166; ++id)
        before.push_back(param(id));

    // The answer is given in lowercase, and the file is stored with the default extension's case,
    // "my kit.BFGmap".
    answerWith(presetFolder() + "my kit.bfgmap");
    host->click(windowPoint(171));
    // The save is carried out only when the chooser ends.
    host->advanceTime(1);  // the chooser ends
    const FileSelectorRequest& save = host->fileSelectorRequests().at(0);
    EXPECT_EQ(save.style, FileSelectorRequest::kSelectSaveFile);
    EXPECT_EQ(save.title, "save midi mapping");
    EXPECT_EQ(save.initialDirectory, presetFolder());
    EXPECT_EQ(save.defaultExtension, "BFGmap");
    ASSERT_TRUE(std::filesystem::exists(presetFolder() + "my kit.BFGmap"));

    for (int32_t id = 89; id <= 139; ++id)
        setParam(id, 0.f);
    for (int32_t id = 153; id <= 166; ++id)
        setParam(id, 0.5f);
    answerWith(presetFolder() + "my kit.BFGmap");
    host->click(windowPoint(172));
    host->advanceTime(1);  // the chooser ends
    EXPECT_EQ(host->fileSelectorRequests().at(1).title, "load midi mapping");
    std::vector<float> after;
    for (int32_t id = 89; id <= 139; ++id)
        after.push_back(param(id));
    for (int32_t id = 153; id <= 166; ++id)
        after.push_back(param(id));
    // The loaded values must equal the saved ones exactly, not merely be close.
    EXPECT_EQ(after, before);
}

TEST_F(MappingPresetTest, TheChoosersSpeakTheLanguageChosenOnThePage)
{
    openSettings();
    // Both selectors are cancelled, so only their requests are checked.
    answerWith("");
    // Language 3 gives the titles and description expected below.
    gui->setLanguage(3);
    host->click(windowPoint(171));
    host->advanceTime(1);  // the chooser ends
    host->click(windowPoint(172));
    host->advanceTime(1);
    ASSERT_EQ(host->fileSelectorRequests().size(), 2u);
    const FileSelectorRequest& save = host->fileSelectorRequests()[0];
    EXPECT_EQ(save.title, "Salva mappatura MIDI");
    ASSERT_FALSE(save.extensions.empty());
    EXPECT_EQ(save.extensions[0].getDescription(), "Mappatura MIDI");
    EXPECT_EQ(save.defaultExtension, "BFGmap");
    EXPECT_EQ(host->fileSelectorRequests()[1].title, "Carica mappatura MIDI");
}

TEST_F(MappingPresetTest, SavingAFailingMappingShowsWhyAndAsksForNoFile)
{
    openSettings();
    setParam(89 + kSnareAlt1, note(36));
    answerWith(presetFolder() + "x.BFGmap");
    host->click(windowPoint(171));
    host->advanceTime(1);  // the chooser ends
    // A mapping with a duplicate is refused before any selector opens, and the duplicate dialog
    // shows why.
    EXPECT_TRUE(host->fileSelectorRequests().empty());
    EXPECT_TRUE(pageShown(9));
}

TEST_F(MappingPresetTest, APresetThatCannotBeWrittenSaysSo)
{
    openSettings();
    // "plain" is a file, so neither a path under it nor one under a missing folder can be written.
    documents.write("plain", "x");
    for (const std::string& path :
         {documents.path() + "missing/kit.BFGmap", documents.path() + "plain/kit.BFGmap"}) {
        SCOPED_TRACE(path);
        answerWith(path);
        host->click(windowPoint(171));
        host->advanceTime(1);  // the chooser ends
        CView* notice = gui->getWriteAccessNotice();
        ASSERT_NE(notice, nullptr);
        ASSERT_TRUE(notice->isAttached());
        EXPECT_EQ(backgroundName(notice), "warning_no_write_access.png");
        // A click opens the help page and takes the notice away; the page stays.
        const size_t urls = host->openedUrls().size();
        // A click anywhere on the notice opens the write-access help and detaches the notice,
        // while the settings page stays modal.
        host->click(CPoint(400, 20));
        EXPECT_FALSE(notice->isAttached());
        ASSERT_EQ(host->openedUrls().size(), urls + 1);
        EXPECT_NE(host->openedUrls().back().find("write_access"), std::string::npos);
        EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    }
    // A failed save leaves the mapping untouched.
    EXPECT_EQ(param(89), note(36));
    // Closing the page takes a notice still shown with it.
    answerWith(documents.path() + "plain/kit.BFGmap");
    host->click(windowPoint(171));
    host->advanceTime(1);  // the chooser ends
    // Cancelling the settings page takes a notice that is still shown away with it.
    host->click(windowPoint(168));
    ticks(1);
    EXPECT_FALSE(gui->getWriteAccessNotice()->isAttached());
}

TEST_F(MappingPresetTest, BadFilesAndCancelledSelectorsChangeNothing)
{
    openSettings();
    documents.write("empty.BFGmap", "");
    // The bad files are an empty file, a 100-byte file of one repeated byte, and a file of full
    // size whose first note is 130/128.
    documents.write("short.BFGmap", std::string(100, '\x40'));
    std::string high(264, '\0');
    const float tooHigh = 130.f / 128.f;
    std::memcpy(high.data(), &tooHigh, 4);
    const float version = 2.f;
    // The value named version is written at byte 204, so that only the out-of-range note makes the
    // file bad.
    std::memcpy(high.data() + 204, &version, 4);
    documents.write("high.BFGmap", high);
    const float kick = param(89);
    const float pedal = param(154);
    for (const std::string name :
         {"empty.BFGmap", "short.BFGmap", "high.BFGmap", "none.BFGmap", ""}) {
        SCOPED_TRACE(name);
        // An empty name means a cancelled selector.
        answerWith(name[0] != 0 ? documents.path() + name : std::string());
        host->click(windowPoint(172));
        host->advanceTime(1);  // the chooser ends
        EXPECT_EQ(param(89), kick);
        EXPECT_EQ(param(154), pedal);
        EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    }
}

TEST_F(MappingPresetTest, APresetFolderThatIsAFileIsNoStartingPoint)
{
    std::filesystem::create_directories(documents.path() + "QUILL_AUDIO/Boomforge/Presets");
    // A file takes the preset folder's name, so the selector gets no start folder.
    documents.write("QUILL_AUDIO/Boomforge/Presets/MIDI_Mapping", "x");
    openSettings();
    answerWith("");
    host->click(windowPoint(172));
    host->advanceTime(1);  // the chooser ends
    ASSERT_EQ(host->fileSelectorRequests().size(), 1u);
    EXPECT_EQ(host->fileSelectorRequests()[0].initialDirectory, "");
}

TEST_F(MappingPresetTest, ASelectorEndingLaterLoadsItsFile)
{
    openSettings();
    MappingPreset preset;
    for (int32_t i = 0; i < 17; ++i)
        preset.notes[static_cast<size_t>(i)] = note(60 + i);
    ASSERT_TRUE(WriteMappingPresetFile(documents.path() + "later.BFGmap", preset));
    answerWith(documents.path() + "later.BFGmap");
    auto selector = owned(CNewFileSelector::create(gui->getFrame(), CNewFileSelector::kSelectFile));
    // A selector run directly also loads its file. The load waits until the chooser ends at the
    // next advanceTime.
    ASSERT_TRUE(selector->run(gui.get()));
    EXPECT_EQ(param(89), note(36));
    host->advanceTime(1);
    EXPECT_EQ(param(89), note(60));
    EXPECT_EQ(param(89 + 16), note(76));
}

TEST_F(MappingPresetTest, ALoadedDuplicateIsCaughtByOk)
{
    openSettings();
    MappingPreset preset;
    for (int32_t i = 0; i < 17; ++i)
        preset.notes[static_cast<size_t>(i)] = note(40 + i);
    // Slot 20 repeats slot 0's note; loading accepts it, and only OK catches the duplicate.
    preset.notes[20] = note(40);
    ASSERT_TRUE(WriteMappingPresetFile(documents.path() + "dup.BFGmap", preset));
    answerWith(documents.path() + "dup.BFGmap");
    host->click(windowPoint(172));
    host->advanceTime(1);  // the chooser ends
    EXPECT_EQ(param(89 + 20), note(40));
    host->click(windowPoint(167));
    ticks(1);
    EXPECT_TRUE(pageShown(9));
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
}

}  // namespace
}  // namespace bf::test
