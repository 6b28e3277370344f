// The settings page: opening it, its panels, the clear and defaults dialogs, the mapping
// warnings' buttons, the MIDI buttons, and the notices and first-run screen around it.
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

#include <cstdlib>
#include <filesystem>

namespace bf::test {
namespace {

using Call = FakeEditorController::Call;

// Fixture whose helpers click controls at their window positions, so every click goes through the
// host's hit-testing as a mouse click would. Before each test opens the editor, SetUp stores a
// settings file and sets controller value 55.
class SettingsPageTest : public EditorTest
{
protected:
    // The window position of a control's centre, through the pages and panels it lies on.
    CPoint at(int32_t index) const
    {
        CView* view = gui->control(index);
        const CRect& r = view->getViewSize();
        // Centre of the control's rectangle in its own coordinates; localToFrame then carries it
        // through every page and panel that contains it.
        CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        view->localToFrame(p);
        // Host clicks are in window pixels, so the frame point is scaled by the zoom. A control
        // spanning x 100..140 at zoom 1.1 has centre 120 and is clicked at 132.
        const double zoom = gui->getFrame()->getZoom();
        return CPoint(p.x * zoom, p.y * zoom);
    }
    void openSettingsPage()
    {
        host->click(at(160));
        ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    }
    // The panel menu's segment k (0 mapping … 3 language), chosen with the mouse.
    void choosePanel(int32_t k)
    {
        // The offset is added after at() has applied the zoom, so it is in window pixels. Segment
        // 3 is clicked 78 px below the centre of segment 0.
        host->click(at(177) + CPoint(0, 26 * k));
        ticks(1);
    }
    bool onTop(int32_t pageIndex) const
    {
        CViewContainer* settingsPage = gui->page(CGui::kPageSettings);
        // A page counts as on top only if it is visible and is also the last child of the settings
        // page. A visible dialog placed earlier among the children does not count.
        return gui->page(pageIndex)->isVisible() &&
               settingsPage->getView(settingsPage->getNbViews() - 1) == gui->page(pageIndex);
    }
    void SetUp() override
    {
        settings.write("dont_show_saving_warning.txt", "1");
        controller.values[55] = 1.f;  // the mixer page
    }
};

TEST_F(SettingsPageTest, OpeningStopsPlaybackAndTurnsThePlayButtonsOff)
{
    open();
    gui->showMainPage(CGui::kPageGrooves);
    // The processor reports a groove playing.
    const uint8_t playing = 1;
    gui->onProcessorData(212, &playing, 1);
    ASSERT_FLOAT_EQ(valueOf(563), 1.f);
    // Clearing the log keeps the calls made while the editor opened and the grooves page was shown
    // out of the counts below.
    controller.calls.clear();
    host->click(at(162));
    const auto data = controller.callsOf("sendData");
    // There must be exactly two sendData calls, in this order: the one tagged 2, then the one
    // tagged 1. The payload check after them sees only the latest data sent.
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0], (Call{"sendData", 2, 4.f}));
    EXPECT_EQ(data[1], (Call{"sendData", 1, 4.f}));
    EXPECT_EQ(controller.lastData, (std::vector<uint8_t>{0, 0, 0, 0}));
    // All four play controls are checked, not only 563, which was on, so a stray 1 on any of them
    // also fails.
    for (int32_t play : {563, 564, 565, 566})
        EXPECT_FLOAT_EQ(valueOf(play), 0.f) << play;
}

TEST_F(SettingsPageTest, ThePanelShownLastComesBackAfterOkAndAfterReopeningTheWindow)
{
    open();
    openSettingsPage();
    choosePanel(3);
    // Panels are swapped in and out of the settings page. The chosen panel's page becomes its
    // child and the others are detached, which the null parent of page 15 shows after reopening.
    EXPECT_EQ(gui->page(18)->getParentView(), gui->page(CGui::kPageSettings));
    EXPECT_FALSE(gui->control(169)->isVisible());
    // Ok, as the test's name has it, closes the page; the modal check follows one tick later.
    host->click(at(167));
    ticks(1);
    ASSERT_EQ(gui->modalPage(), -1);
    openSettingsPage();
    EXPECT_EQ(gui->page(18)->getParentView(), gui->page(CGui::kPageSettings));
    EXPECT_EQ(gui->page(15)->getParentView(), nullptr);
    // The e-drums panel alone shows the presets button; the mapping panel its four buttons.
    choosePanel(1);
    EXPECT_TRUE(gui->control(245)->isVisible());
    choosePanel(0);
    EXPECT_FALSE(gui->control(245)->isVisible());
    EXPECT_TRUE(gui->control(169)->isVisible());
    // Closed with the preferences panel showing: the processor hands the menu value back.
    choosePanel(2);
    // After removed(), the last command 179 carries the shown panel as k/128. Panel 2 is therefore
    // sent as 2/128 = 0.015625.
    gui->removed();
    const float panel = commands(179).back().value;
    EXPECT_FLOAT_EQ(panel, 2.f / 128.f);
    open();
    // Feeding that value back after a fresh open() reopens the settings page itself, not just its
    // panel, with page 17 attached.
    gui->onProcessorValue(179, panel);
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    EXPECT_EQ(gui->page(17)->getParentView(), gui->page(CGui::kPageSettings));
}

TEST_F(SettingsPageTest, ClearAndDefaultsAskFirst)
{
    // Each row is one confirmation: the button that asks, the dialog page it raises, that dialog's
    // OK and Cancel controls, and the command id that only OK sends.
    const struct
    {
        int32_t button, dialog, ok, cancel, message;
    } cases[] = {{169, 21, 173, 174, 208}, {170, 5, 18, 19, 207}};
    open();
    openSettingsPage();
    for (const auto& c : cases) {
        host->click(at(c.button));
        ASSERT_TRUE(onTop(c.dialog)) << c.dialog;
        // The dialog covers the page: OK of the page behind does not close it.
        host->click(at(167));
        ticks(1);
        EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
        // Cancel hides the dialog without sending anything, so the log for that command id stays
        // empty.
        host->click(at(c.cancel));
        EXPECT_FALSE(gui->page(c.dialog)->isVisible());
        EXPECT_TRUE(commands(c.message).empty());
        // When the dialog is asked again and confirmed, the command goes out exactly once with
        // value 0, and the settings page stays modal behind the closed dialog.
        host->click(at(c.button));
        host->click(at(c.ok));
        EXPECT_FALSE(gui->page(c.dialog)->isVisible());
        EXPECT_EQ(commands(c.message), std::vector<Call>({{"sendCommand", c.message, 0.f}}));
        EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    }
}

TEST_F(SettingsPageTest, DefaultsForgetAScaleChosenWhileThePageIsOpen)
{
    open();
    openSettingsPage();
    choosePanel(2);
    auto* selector = dynamic_cast<CLed*>(gui->control(179));
    selector->childSelected(3);
    // Entry 3 of the selector changes the scale at once, while the page is still open; the next
    // test shows that it sets zoom 1.5.
    ASSERT_EQ(gui->getScaleIndex(), 3);
    choosePanel(0);
    host->click(at(170));
    host->click(at(19));
    host->click(at(167));
    ticks(1);
    // After the dialog and the page's Ok, the stored scale is "100 %", not the entry picked
    // earlier on the preferences panel.
    EXPECT_EQ(settings.read("ui_scaling.txt"), "100 %");
}

TEST_F(SettingsPageTest, CancelReturnsToTheExactScaleThePageOpenedWith)
{
    // A stored "110 %" opens the editor at zoom 1.1, which is scale index 1, as checked after each
    // close below.
    settings.write("ui_scaling.txt", "110 %");
    open();
    ASSERT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.1);
    auto* selector = dynamic_cast<CLed*>(gui->control(179));
    // Runs twice on one editor: first a plain close, then a close after the dialog raised by 170.
    // The dialog must not change the scale that closing returns to.
    for (const bool defaultsFirst : {false, true}) {
        openSettingsPage();
        selector->childSelected(3);
        ASSERT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.5);
        if (defaultsFirst) {
            host->click(at(170));
            host->click(at(19));
        }
        // 168 closes the page without keeping changes, as the test's name has it.
        host->click(at(168));
        ticks(1);
        EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.1) << defaultsFirst;
        EXPECT_EQ(gui->getScaleIndex(), 1);
        // The file still reads exactly "110 %"; neither the picked 1.5 nor the dialog's action
        // reached it.
        EXPECT_EQ(settings.read("ui_scaling.txt"), "110 %");
    }
}

TEST_F(SettingsPageTest, TheMappingWarningsLeadBackToTheMappingPanel)
{
    open();
    openSettingsPage();
    for (const auto& [dialog, ok] : {std::pair{6, 20}, std::pair{9, 21}}) {
        // Starting each round from the language panel makes the return to the mapping panel
        // observable.
        choosePanel(3);
        gui->showInSettings(dialog);
        // Control 244 is made visible by hand first, so the last check can tell which warning's OK
        // hides it: dialog 9's does, dialog 6's leaves it.
        gui->control(244)->setVisible(true);
        host->click(at(ok));
        EXPECT_FALSE(gui->page(dialog)->isVisible()) << dialog;
        EXPECT_EQ(gui->page(15)->getParentView(), gui->page(CGui::kPageSettings)) << dialog;
        // Segment 0 of the panel menu is the mapping panel, so the menu's value follows the
        // switch.
        EXPECT_FLOAT_EQ(valueOf(177), 0.f);
        EXPECT_EQ(gui->control(244)->isVisible(), dialog == 6);
    }
}

TEST_F(SettingsPageTest, TheMidiButtonsSwitchTheirParameters)
{
    open();
    openSettingsPage();
    for (const auto& [button, param] : {std::pair{175, 140}, std::pair{176, 143}}) {
        // Two clicks on the same button take its parameter to 1 and back to 0, so each click
        // toggles it rather than setting it.
        host->click(at(button));
        EXPECT_FLOAT_EQ(controller.values[param], 1.f) << button;
        host->click(at(button));
        EXPECT_FLOAT_EQ(controller.values[param], 0.f) << button;
    }
}

TEST_F(SettingsPageTest, NoticesArrivingWhileAnotherIsUpWaitTheirTurn)
{
    open();
    // Of these two reports, the content-missing notice is shown and the sample-rate notice waits
    // behind it.
    gui->onProcessorValue(174, 0.f);
    gui->onProcessorValue(177, 1.f);
    ASSERT_EQ(gui->modalPage(), CGui::kPageContentMissing);
    // Closing the content notice shows the queued sample-rate notice.
    host->click(at(158));
    // Closing the notice also sends command 186, exactly once.
    EXPECT_EQ(commands(186).size(), 1u);
    ASSERT_EQ(gui->modalPage(), CGui::kPageSampleRateLow);
    host->click(at(15));
    EXPECT_EQ(gui->modalPage(), -1);
    // Behind the settings page: shown when it closes.
    openSettingsPage();
    // Reports that arrive while settings is modal leave it in front. Both notices wait until it
    // closes and then appear content first, as above.
    gui->onProcessorValue(175, 0.f);
    gui->onProcessorValue(177, 1.f);
    EXPECT_EQ(gui->modalPage(), CGui::kPageSettings);
    host->click(at(168));
    ticks(1);
    ASSERT_EQ(gui->modalPage(), CGui::kPageContentWrong);
    host->click(at(14));
    EXPECT_EQ(commands(185).size(), 1u);
    EXPECT_EQ(gui->modalPage(), CGui::kPageSampleRateLow);
    // A normal rate takes a waiting notice away too.
    gui->onProcessorValue(177, 0.f);
    EXPECT_EQ(gui->modalPage(), -1);
}

// The first-run screen on a user folder of its own: no developer folder, a documents folder
// that starts empty.
class FirstRunTest : public SettingsPageTest
{
protected:
    // Only the documents folder is set; every other folder keeps its default value, so the editor
    // finds no developer folder.
    SettingsStore userStore() const
    {
        SettingsFolders folders;
        folders.documentsFolder = documents.path();
        return SettingsStore(folders);
    }
    void openFresh()
    {
        // try_emplace fills only parameters that have no value yet, so the 1 that SetUp gave value
        // 55 survives.
        for (int32_t p = 0; p < kNumParameters; ++p)
            controller.values.try_emplace(p, kParameterTable[p].defaultValue);
        gui = Steinberg::owned(new TestGui(&controller, userStore()));
        gui->setFrame(&plugFrame);
        open(nullptr);
    }
    std::string storedLanguage() const
    {
        // The chosen language is read back from the file under the documents folder, not from the
        // editor.
        return documents.read("QUILL_AUDIO/Boomforge/Settings/language.txt");
    }
};

TEST_F(FirstRunTest, AFreshUserFolderAsksForTheLanguageAndKeepsTheChoice)
{
    openFresh();
    ASSERT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
    // Controls 4, 2 and 3 all start hidden, before any flag is chosen.
    EXPECT_FALSE(gui->control(4)->isVisible());
    EXPECT_FALSE(gui->control(2)->isVisible());
    EXPECT_FALSE(gui->control(3)->isVisible());
    // French (segment 2), then Italian (segment 5).
    host->click(at(1) + CPoint(2 * 146, 0));
    EXPECT_EQ(backgroundName(gui->control(2)), "btn_language_nextFR.png");
    host->click(at(1) + CPoint(5 * 146, 0));
    EXPECT_EQ(backgroundName(gui->control(2)), "btn_language_nextIT.png");
    EXPECT_TRUE(gui->control(3)->isVisible());
    host->click(at(2));
    // Segment 5 yields language index 3, so the screen's segment order differs from the language
    // numbering.
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(storedLanguage(), "it");
    // Closing and reopening the window, then a new editor on the same folders.
    gui->removed();
    open(nullptr);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    gui->removed();
    gui = nullptr;
    // A new editor built on the same folders still skips the screen, so the choice came from the
    // stored file and not from the previous editor.
    openFresh();
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    EXPECT_EQ(backgroundName(gui->control(167)), "btn_okIT.png");
#ifndef _WIN32
    // And in a process of its own (this program again, running the test below, through a
    // POSIX shell).
    const std::string command = "BF_FIRST_RUN_DOCUMENTS='" + documents.path() + "' '" +
                                std::filesystem::read_symlink("/proc/self/exe").string() +
                                "' '--gtest_filter=FirstRunTest.ANewProcess*' >/dev/null 2>&1";
    // std::system returns 0 only when the child gtest run exits with 0. Its output is discarded,
    // so a failure in it shows here only as a nonzero status.
    EXPECT_EQ(std::system(command.c_str()), 0);
#endif
}

TEST_F(FirstRunTest, ANewProcessKeepsTheLanguage)
{
    const char* folder = std::getenv("BF_FIRST_RUN_DOCUMENTS");
    // Without the variable, as in an ordinary run of the suite, this test has nothing to read and
    // is skipped.
    if (folder == nullptr)
        GTEST_SKIP() << "run by AFreshUserFolderAsksForTheLanguageAndKeepsTheChoice";
    SettingsFolders folders;
    folders.documentsFolder = folder;
    gui = Steinberg::owned(new TestGui(&controller, SettingsStore(folders)));
    gui->setFrame(&plugFrame);
    open(nullptr);
    EXPECT_EQ(gui->modalPage(), -1);
    // A fresh process sees index 3 and no first-run screen, so the language lives on disk and not
    // in any state of the process.
    EXPECT_EQ(gui->getLanguageIndex(), 3);
}

TEST_F(FirstRunTest, AFolderThatCannotBeWrittenShowsTheNoticeEveryTime)
{
    // The settings folder would have to be made inside a file.
    documents.write("QUILL_AUDIO", "not a folder");
    // Two rounds on the same folders: since the choice cannot be stored, the second editor asks
    // again and shows the notice again.
    for (int round = 0; round < 2; ++round) {
        openFresh();
        ASSERT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
        ASSERT_TRUE(gui->control(4)->isVisible());
        EXPECT_EQ(backgroundName(gui->control(4)), "warning_no_write_access.png");
        // A flag gives the notice its language.
        dynamic_cast<CLed*>(gui->control(1))->childSelected(1);
        EXPECT_EQ(backgroundName(gui->control(4)), "warning_no_write_accessDE.png");
        host->click(at(2));
        EXPECT_EQ(gui->getLanguageIndex(), 1);
        gui->removed();
        // Each round drops its editor after removed(), so the next openFresh builds a new one.
        gui = nullptr;
    }
}

TEST_F(FirstRunTest, NextHandsOverToTheReportedNotices)
{
    for (int32_t p = 0; p < kNumParameters; ++p)
        controller.values.try_emplace(p, kParameterTable[p].defaultValue);
    gui = Steinberg::owned(new TestGui(&controller, userStore()));
    gui->setFrame(&plugFrame);
    // These reports arrive before open() is called, yet the first-run screen still comes first
    // once the editor opens.
    gui->onProcessorValue(174, 0.f);
    gui->onProcessorValue(177, 1.f);
    open(nullptr);
    ASSERT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
    // A notice reported while the screen is up waits for it.
    gui->onProcessorValue(175, 0.f);
    EXPECT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
    dynamic_cast<CLed*>(gui->control(1))->childSelected(0);
    host->click(at(2));
    // Next shows kPageContentWrong, from the report on 175 made while the screen was up, and not
    // kPageContentMissing; the sample-rate notice comes after it.
    EXPECT_EQ(gui->modalPage(), CGui::kPageContentWrong);
    host->click(at(14));
    EXPECT_EQ(gui->modalPage(), CGui::kPageSampleRateLow);
    host->click(at(15));
    EXPECT_EQ(gui->modalPage(), -1);
}

}  // namespace
}  // namespace bf::test
