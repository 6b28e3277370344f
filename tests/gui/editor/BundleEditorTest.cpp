// The editor as a host opens it: the plug-in's code linked in, the controller's own view
// attached headless, the processor rendering a one-piece development kit (a kick on note 36).
// Edits made with the mouse reach the processor and change what it renders; the host's
// automation and the processor's hits come back into the window.
#include "grooves/GrooveLibrary.h"
#include "gui/editor/Gui.h"
#include "gui/editor/Vst3Editor.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/HeadlessFrame.h"
#include "gui/widgets/DropContainer.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/OrvListControl.h"
#include "host/HostContext.h"
#include "host/Module.h"
#include "host/PluginInstance.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstprocesscontext.h"
#include "tests/gui/editor/BundleEditorFixture.h"
#include "tests/support/DevelopmentFolder.h"
#include "tests/support/GrooveFixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace bf::test {
namespace {

using namespace Steinberg;

constexpr int16 kKickNote = 36;

class BundleEditorTest : public BundleEditorFixture
{
protected:
    // Plays the kick and returns the loudest sample of the first blocks.
    float playKick()
    {
        block->inputEvents().addNoteOn(0, 0, kKickNote, 1.0f);
        return renderBlocks(4);
    }
    CControl* controlAt(int32_t index) const
    {
        return dynamic_cast<CControl*>(gui->control(index));
    }
    // A click on a control's centre (moved by `offset`), through the pages it lies on.
    void clickOn(int32_t index, CPoint offset = {})
    {
        CView* view = gui->control(index);
        const CRect& r = view->getViewSize();
        CPoint p((r.left + r.right) / 2 + offset.x, (r.top + r.bottom) / 2 + offset.y);
        view->localToFrame(p);
        const double zoom = gui->getFrame()->getZoom();
        frame->click(CPoint(p.x * zoom, p.y * zoom));
    }
    // Closes the window, releases the view and opens a new one, as hosts do.
    void reopenView()
    {
        view->removed();
        view = Steinberg::owned(instance->controller()->createView("editor"));
        gui = dynamic_cast<CGui*>(view.get());
        ASSERT_NE(gui, nullptr);
        ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
        frame = HeadlessFrame::of(gui->getFrame());
        for (int round = 0; round < 4; ++round) {
            block->outputs().fill(0.f);
            block->process(kBlock);
            ticks(1);
        }
    }
    std::string settingFile(const char* name) const
    {
        std::ifstream in(folder.path() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(BundleEditorTest, AFaderDraggedWithTheMouseChangesTheRenderedLevel)
{
    ASSERT_EQ(gui->getCurrentPage(), CGui::kPageMixer);
    ASSERT_EQ(gui->modalPage(), -1);
    const float before = playKick();
    ASSERT_GT(before, 0.f);
    // Channel 0's fader handle, dragged to the bottom.
    const CRect fader = gui->control(48)->getViewSize();
    const double level = controlAt(48)->getValue();
    const double handleTop = fader.top + (1.0 - level) * (fader.getHeight() - 26);
    const CPoint grab((fader.left + fader.right) / 2, handleTop + 13);
    frame->mouseDown(grab);
    frame->mouseMove(CPoint(grab.x, grab.y + 40), kLButton);
    frame->mouseMove(CPoint(grab.x, fader.bottom + 20), kLButton);
    frame->mouseUp(CPoint(grab.x, fader.bottom + 20));
    EXPECT_FLOAT_EQ(controlAt(48)->getValue(), 0.f);
    EXPECT_EQ(instance->controller()->getParamNormalized(0), 0.0);
    EXPECT_GE(instance->handler().count(Kind::beginEdit), 1);
    EXPECT_GE(instance->handler().count(Kind::endEdit), 1);
    ticks(25);  // the kick rings out
    const float after = playKick();
    EXPECT_LT(after, before * 0.1f);
}

TEST_F(BundleEditorTest, HostAutomationMovesTheFaderAndTheMasterText)
{
    instance->controller()->setParamNormalized(0, 0.3);
    EXPECT_FLOAT_EQ(controlAt(48)->getValue(), 0.3f);
    instance->controller()->setParamNormalized(53, 0.25);
    EXPECT_FLOAT_EQ(controlAt(47)->getValue(), 0.25f);
    Vst::String128 text{};
    instance->controller()->getParamStringByValue(53, 0.25, text);
    std::string expected;
    for (int i = 0; text[i] != 0; ++i)
        expected += static_cast<char>(text[i]);
    EXPECT_EQ(dynamic_cast<COrvLabel*>(gui->control(575))->getText(), expected);
}

TEST_F(BundleEditorTest, APlayedNoteLightsItsChannelAndFlashesItsPieceWithinTwoTicks)
{
    gui->showMainPage(CGui::kPageKit);
    EXPECT_FALSE(gui->control(31)->isVisible());
    playKick();
    ticks(2);
    EXPECT_TRUE(gui->control(31)->isVisible());
    CBitmap* light = gui->control(74)->getBackground();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getResourceDescription().name(), "instrument_hit.png");
    EXPECT_EQ(gui->control(87)->getBackground()->getResourceDescription().name(),
              "instrument_hit.png");
    ticks(12);
    EXPECT_FALSE(gui->control(31)->isVisible());
    EXPECT_EQ(gui->control(74)->getBackground()->getResourceDescription().name(),
              "instrument_active.png");
}

// The grooves page over a small library of known grooves: what is clicked and dragged in the
// window is what the processor's groove player sends to MIDI out.
class BundleGroovesTest : public BundleEditorTest
{
protected:
    static constexpr double kRate = 48000.0;
    using Note = std::pair<int64_t, int16_t>;  // sample, pitch

    void prepareFolder() override
    {
        GrooveFixture fixture;
        fixture.groove({{36, 100, 0.0, 0.1}, {36, 90, 0.25, 0.1}})
            .fill({{49, 110, 0.0, 0.2}, {49, 100, 0.5, 0.2}});
        fixture.groove({{38, 100, 0.0, 0.1}, {38, 80, 0.5, 0.1}});
        fixture.groove({{42, 70, 0.125, 0.05}, {42, 70, 0.625, 0.05}});
        writeGrooveLibrary(fixture);
    }
    double openingPage() const override { return 0.5; }

    COrvListControl* list(int32_t index) const { return gui->browserList(index); }
    void clickRow(int32_t index, int32_t row) { frame->click(centre(list(index)->row(row))); }
    void clickControl(int32_t index) { frame->click(centre(gui->control(index))); }
    // Renders `samples` at `tempo` with MIDI out on and returns the note-ons sent.
    std::vector<Note> render(double tempo, int64_t samples)
    {
        Vst::ProcessContext context{};
        context.sampleRate = kRate;
        context.tempo = tempo;
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        block->setContext(context);
        std::vector<Note> notes;
        for (int64_t start = 0; start < samples; start += kBlock) {
            block->outputs().fill(0.f);
            EXPECT_EQ(block->process(kBlock), kResultOk);
            const host::EventList& out = block->outputEvents();
            for (int32 e = 0; e < out.count(); ++e)
                if (out.at(e).type == Vst::Event::kNoteOnEvent)
                    notes.emplace_back(start + out.at(e).sampleOffset, out.at(e).noteOn.pitch);
        }
        return notes;
    }
    // The note-ons of `record` resolved in a library of the test's own, within the first bar
    // (a whole note), `bar` bars from the start.
    std::vector<Note> expected(GrooveSlot record, double tempo, int32_t bar = 0)
    {
        GrooveLibrary library;
        EXPECT_TRUE(library.load());
        std::vector<Note> notes;
        if (!library.resolve(record) || record.resolved == nullptr)
            return notes;
        const double samplesPerWholeNote = kRate * 240.0 / tempo;
        for (int32_t i = 0; i < record.resolved->count(); ++i) {
            const MidiEvent e = record.resolved->event(i);
            if (e.on && e.position < 1.0f)
                notes.emplace_back(std::llround((bar + e.position) * samplesPerWholeNote), e.note);
        }
        return notes;
    }
    // The processor starts and stops with the window's play buttons.
    std::vector<Note> audition(double tempo)
    {
        clickControl(563);  // play
        const auto notes = render(tempo, static_cast<int64_t>(kRate * 240.0 / tempo) - 1);
        clickControl(563);  // stop
        render(tempo, kBlock);
        return notes;
    }
};

TEST_F(BundleGroovesTest, ClickedStyleGrooveAndFillPlayExactlyTheirNotes)
{
    ASSERT_EQ(gui->getCurrentPage(), CGui::kPageGrooves);
    ASSERT_EQ(instance->sendToProcessor("setparam", {{"index", int64_t{140}}, {"value", 1.0}}),
              kResultOk);
    ASSERT_EQ(list(567)->rowCount(), 2);  // the super-style and its style
    constexpr double kTempo = 120.0;
    // A style has no notes of its own: the player stays silent.
    clickRow(567, 1);
    ASSERT_EQ(list(568)->rowCount(), 3);
    EXPECT_TRUE(audition(kTempo).empty());
    clickRow(568, 1);
    ASSERT_EQ(gui->currentGrooveRecord().kind, GrooveSlot::kGroove);
    std::vector<Note> want = expected(gui->currentGrooveRecord(), kTempo);
    ASSERT_EQ(want.size(), 2u);
    EXPECT_EQ(audition(kTempo), want);
    clickRow(568, 0);
    ASSERT_EQ(list(569)->rowCount(), 1);
    clickRow(569, 0);
    ASSERT_EQ(gui->currentGrooveRecord().kind, GrooveSlot::kFill);
    want = expected(gui->currentGrooveRecord(), kTempo);
    ASSERT_EQ(want.size(), 2u);
    EXPECT_EQ(want[0].second, 49);
    EXPECT_EQ(audition(kTempo), want);
}

TEST_F(BundleGroovesTest, TheComposedGroovesPlayInTheirNewOrderAtTheHostTempo)
{
    ASSERT_EQ(instance->sendToProcessor("setparam", {{"index", int64_t{140}}, {"value", 1.0}}),
              kResultOk);
    clickRow(567, 1);
    dynamic_cast<CDropdownLst*>(gui->control(562))->itemChosen(0);  // one bar each
    CDropContainer* strip = gui->composerStrip();
    const CPoint end(326 + 570, 480);
    for (int32_t g = 0; g < 3; ++g) {
        const CPoint from = centre(list(568)->row(g));
        frame->mouseDown(from);
        frame->mouseMove(CPoint(from.x, from.y + 40), kLButton);
        frame->mouseMove(end, kLButton);
        frame->mouseUp(end);
    }
    ASSERT_EQ(strip->blockCount(), 3);
    // The second block to the front.
    const CPoint grab(326 + 34 + 20, 480);
    frame->mouseDown(grab);
    frame->mouseMove(CPoint(grab.x - 20, grab.y), kLButton);
    frame->mouseMove(CPoint(327, 480), kLButton);
    frame->mouseUp(CPoint(327, 480));
    ASSERT_EQ(strip->block(0)->block().slot.groove, 1);
    ASSERT_EQ(strip->block(1)->block().slot.groove, 0);
    // From the start of the first block, then play.
    frame->click(CPoint(328, 480));
    clickControl(566);
    for (double tempo : {100.0}) {
        const auto bar = static_cast<int64_t>(kRate * 240.0 / tempo);
        const std::vector<Note> played = render(tempo, 3 * bar - 1);
        std::vector<Note> want;
        int32_t at = 0;
        for (int32_t g : {1, 0, 2}) {
            GrooveSlot record = strip->block(at)->block().slot;
            EXPECT_EQ(record.groove, g);
            for (const Note& n : expected(record, tempo, at))
                want.push_back(n);
            ++at;
        }
        EXPECT_EQ(played, want);
    }
}

TEST_F(BundleEditorTest, CancelRestoresLanguageAndScaleEvenAfterTheWindowWasClosed)
{
    std::ofstream(folder.path() + "/language.txt") << "fr";
    reopenView();
    ASSERT_EQ(gui->getLanguageIndex(), 2);
    const std::string scaling = settingFile("ui_scaling.txt");
    clickOn(160);
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    clickOn(22);  // the saving notice
    // 150 % on the preferences panel, German on the language panel.
    clickOn(177, CPoint(0, 2 * 26));
    ticks(1);
    clickOn(179, CPoint(0, 3 * 46));
    EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.5);
    clickOn(177, CPoint(0, 3 * 26));
    ticks(1);
    clickOn(182, CPoint(1 * 113, 0));
    ASSERT_EQ(gui->getLanguageIndex(), 1);
    // The host closes the window and makes a new view: the page comes back as it was, and
    // what it was opened with travels through the processor.
    reopenView();
    ASSERT_EQ(gui->modalPage(), CGui::kPageSettings);
    EXPECT_EQ(gui->getLanguageIndex(), 1);
    EXPECT_EQ(gui->page(18)->getParentView(), gui->page(CGui::kPageSettings));
    clickOn(22);
    clickOn(168);
    ticks(1);
    EXPECT_EQ(gui->modalPage(), -1);
    EXPECT_EQ(gui->getLanguageIndex(), 2);
    EXPECT_EQ(gui->getScaleIndex(), 1);
    EXPECT_DOUBLE_EQ(gui->getFrame()->getZoom(), 1.0);
    EXPECT_EQ(settingFile("language.txt"), "fr");
    EXPECT_EQ(settingFile("ui_scaling.txt"), scaling);
    EXPECT_EQ(gui->control(167)->getBackground()->getResourceDescription().name(), "btn_okFR.png");
}

// A fresh account without a documents folder: the first instance makes the settings folder,
// and the editor's first run can keep the user's choices (no "cannot save" banner).
TEST(BundleFirstRun, WithoutADocumentsFolderTheFirstInstanceMakesTheSettingsFolder)
{
    ScratchFolder home;
    NoDevelopmentFolder noDeveloperFolder;
    ScopedEnv homeVariable("HOME", home.path().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", nullptr);
    ScopedEnv documents("XDG_DOCUMENTS_DIR", nullptr);
    auto module = host::Module::fromFactoryFunction(&GetPluginFactory);
    ASSERT_TRUE(module);
    auto context = host::HostContext::make();
    std::string error;
    auto instance = host::PluginInstance::create(*module, *context, error);
    ASSERT_TRUE(instance) << error;
    EXPECT_TRUE(
        std::filesystem::is_directory(home.path() + "/Documents/QUILL_AUDIO/Boomforge/Settings"));

    auto view = Steinberg::owned(instance->controller()->createView("editor"));
    auto* gui = dynamic_cast<CGui*>(view.get());
    ASSERT_NE(gui, nullptr);
    ASSERT_EQ(view->attached(nullptr, kPlatformTypeHeadless), kResultTrue);
    EXPECT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
    EXPECT_FALSE(gui->control(4)->isVisible());  // the banner
    view->removed();
}

// Opening asks the processor for the instance index before the window is built and sends
// "idprogname4editor" once it is open, every time; only the controller's first view is told
// it is the first.
TEST_F(BundleEditorTest, OpeningAsksForTheInstanceIndexAndNamesTheProgramOnlyTheFirstIsFirst)
{
    using Direction = host::PluginInstance::Direction;
    const auto requests = [this] {
        std::vector<std::string> ids;
        for (const auto& m : instance->messages(Direction::controllerToProcessor))
            if (m.id == "reqinstix" || m.id == "idprogname4editor")
                ids.push_back(m.id);
        return ids;
    };
    const std::vector<std::string> once = {"reqinstix", "idprogname4editor"};
    EXPECT_EQ(requests(), once);
    auto* editor = dynamic_cast<CVst3Editor*>(gui);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isFirstEditor());
    EXPECT_EQ(editor->instanceIndex(), -1);

    instance->clearMessages();
    reopenView();
    EXPECT_EQ(requests(), once);
    editor = dynamic_cast<CVst3Editor*>(gui);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isFirstEditor());
}

// The host may make the window up to 50 pixels wider and higher than the editor, never
// smaller.
TEST_F(BundleEditorTest, SizeRequestsStayWithinFiftyPixelsAboveTheView)
{
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultTrue);
    const int32 w = size.getWidth();
    const int32 h = size.getHeight();
    struct Case
    {
        int32 width, height, allowedWidth, allowedHeight;
    };
    const Case cases[] = {
        {10, 10, w, h},
        {w - 1, h + 1, w, h + 1},
        {w + 50, h + 50, w + 50, h + 50},
        {w + 51, h + 400, w + 50, h + 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        ViewRect wish(100, 20, 100 + c.width, 20 + c.height);
        ASSERT_EQ(view->checkSizeConstraint(&wish), kResultTrue);
        EXPECT_EQ(wish.left, 100);
        EXPECT_EQ(wish.top, 20);
        EXPECT_EQ(wish.getWidth(), c.allowedWidth);
        EXPECT_EQ(wish.getHeight(), c.allowedHeight);
    }
}

}  // namespace
}  // namespace bf::test
