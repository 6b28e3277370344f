// Navigation, the mixer and the kit page, driven by synthetic mouse events.
#include "grooves/GrooveSlot.h"
#include "gui/editor/EditorTables.h"
#include "gui/toolkit/Knob.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/DropdownLst.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

namespace bf::test {
namespace {

using Call = FakeEditorController::Call;

class MixerKitTest : public EditorTest
{
protected:
    // Opens on the mixer (parameter 55 at 1) or the kit (0).
    void openOn(float page)
    {
        controller.values[55] = page;
        open();
    }
    std::vector<Call> edits(int32_t param) const
    {
        std::vector<Call> out;
        for (const auto& c : controller.callsOf("setParameterNotify"))
            if (c.id == param)
                out.push_back(c);
        return out;
    }
};

TEST_F(MixerKitTest, APageButtonSwitchesAtTheNextIdleTick)
{
    openOn(0.f);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageKit);
    host->click(centreOf(146));
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageKit);
    ticks(1);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageMixer);
    EXPECT_EQ(edits(55).back(), (Call{"setParameterNotify", 55, 1.f}));
    EXPECT_EQ(gui->page(CGui::kPageKit)->getParentView(), nullptr);
    // The kit button of the mixer page, then the grooves button.
    host->click(centreOf(144));
    ticks(1);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageKit);
    EXPECT_EQ(edits(55).back(), (Call{"setParameterNotify", 55, 0.f}));
    host->click(centreOf(148));
    ticks(1);
    EXPECT_EQ(gui->getCurrentPage(), CGui::kPageGrooves);
    EXPECT_EQ(edits(55).back(), (Call{"setParameterNotify", 55, 0.5f}));
    // A release (value 0) does nothing.
    CControl* button = controlAt(147);
    button->setValue(0.f);
    gui->valueChanged(button);
    EXPECT_EQ(gui->pendingPage, -1);
}

TEST_F(MixerKitTest, TheAboutButtonOpensTheAboutBox)
{
    openOn(1.f);
    host->click(centreOf(155));
    EXPECT_EQ(gui->getFrame()->getModalView(), static_cast<CView*>(gui->getAboutView()));
}

TEST_F(MixerKitTest, DraggingAFaderSetsItsParameterAndShowsItsValue)
{
    controller.values[0] = 0.f;
    openOn(1.f);
    const CPoint handle(51, 357);  // the handle of channel 0 at level 0
    host->mouseDown(handle);
    EXPECT_TRUE(gui->getValueTip()->isVisible());
    host->mouseMove(CPoint(51, 330), kLButton);
    host->mouseMove(CPoint(51, 300), kLButton);
    const float level = valueOf(48);
    EXPECT_GT(level, 0.3f);
    ASSERT_FALSE(edits(0).empty());
    EXPECT_EQ(edits(0).back(), (Call{"setParameterNotify", 0, level}));
    EXPECT_EQ(gui->getValueTipControl(), 48);
    EXPECT_STREQ(gui->getValueTip()->getText(), "param 0");
    // The label sits centred over the fader's lower end.
    EXPECT_EQ(gui->getValueTip()->getViewSize(), CRect(31.5, 352, 71.5, 366));
    host->mouseUp(CPoint(51, 300));
    EXPECT_FALSE(gui->getValueTip()->isVisible());
    // The master text follows every change.
    EXPECT_STREQ(dynamic_cast<COrvLabel*>(gui->control(575))->getText(), "param 53");
}

TEST_F(MixerKitTest, HostAutomationMovesTheFader)
{
    openOn(1.f);
    gui->parameterChanged(5, 0.75f);
    EXPECT_FLOAT_EQ(valueOf(53), 0.75f);
    gui->parameterChanged(44, 3.f / 128.f);
    EXPECT_EQ(dynamic_cast<CDropdownLst*>(gui->control(106))->getSelectedIndex(), 3);
}

TEST_F(MixerKitTest, PanSnapsToTheCentreExceptForShiftWheelSteps)
{
    controller.values[13] = 0.f;
    openOn(1.f);
    // Channel 0's pan: 56 pixels, a 12-pixel handle, so 44 pixels of travel.
    host->mouseDown(CPoint(30, 199));
    host->mouseMove(CPoint(30 + 0.51 * 44, 199), kLButton);
    host->mouseUp(CPoint(30 + 0.51 * 44, 199));
    ASSERT_FALSE(edits(13).empty());
    EXPECT_FLOAT_EQ(edits(13).back().value, 0.5f);
    EXPECT_FLOAT_EQ(valueOf(61), 0.5f);
    // Shift with the wheel: fine steps of 0.01 stay where they are.
    host->wheel(CPoint(52, 199), 0, 1, kShift);
    EXPECT_NEAR(edits(13).back().value, 0.51f, 1e-5);
    // A plain wheel turn that lands near the centre snaps.
    gui->parameterChanged(13, 0.41f);
    host->wheel(CPoint(52, 199), 0, 1);
    EXPECT_FLOAT_EQ(edits(13).back().value, 0.5f);
}

TEST_F(MixerKitTest, InvertPanMirrorsEveryPan)
{
    controller.values[13] = 0.25f;
    controller.values[14] = 0.75f;
    openOn(1.f);
    host->click(centreOf(101));
    EXPECT_EQ(edits(39).back(), (Call{"setParameterNotify", 39, 1.f}));
    EXPECT_FLOAT_EQ(controller.values[13], 0.75f);
    EXPECT_FLOAT_EQ(controller.values[14], 0.25f);
}

TEST_F(MixerKitTest, DraggingAcrossTheChannelButtonsCopiesThePressedState)
{
    controller.values[26] = 1.f;
    controller.values[27] = 1.f;
    controller.values[28] = 1.f;
    openOn(1.f);
    host->mouseDown(centreOf(74));
    ASSERT_FALSE(edits(26).empty());
    EXPECT_EQ(edits(26).back(), (Call{"setParameterNotify", 26, 0.f}));
    host->mouseMove(centreOf(75), kLButton);
    ticks(1);
    host->mouseMove(centreOf(76), kLButton);
    ticks(1);
    host->mouseUp(centreOf(76));
    EXPECT_EQ(edits(27).back(), (Call{"setParameterNotify", 27, 0.f}));
    EXPECT_EQ(edits(28).back(), (Call{"setParameterNotify", 28, 0.f}));
    // After the release hovering changes nothing.
    host->mouseMove(centreOf(77));
    ticks(1);
    EXPECT_TRUE(edits(29).empty());
}

TEST_F(MixerKitTest, ChannelNameAuditionsAndTheProcessorsAnswerIsReleased)
{
    openOn(1.f);
    host->click(centreOf(130));
    EXPECT_EQ(commands(169), std::vector<Call>({{"sendCommand", 169, 2.f / 128.f}}));
    // The processor answers with the note it played; the release follows 20 ticks later.
    gui->onProcessorValue(170, 38.f / 128.f);
    ticks(20);
    EXPECT_TRUE(commands(168).empty());
    ticks(1);
    EXPECT_EQ(commands(168), std::vector<Call>({{"sendCommand", 168, -38.f / 128.f}}));
}

TEST_F(MixerKitTest, AKitClickPlaysThePieceAndReleasesIt)
{
    openOn(0.f);
    // Row 399 of the kit holds note 38 from x 295 to 318.
    host->click(CPoint(306, 399));
    EXPECT_EQ(commands(168), std::vector<Call>({{"sendCommand", 168, 38.f / 128.f}}));
    // A click beside every piece plays nothing.
    host->click(CPoint(130, 399));
    EXPECT_EQ(commands(168).size(), 1u);
    ticks(21);
    EXPECT_EQ(commands(168).back(), (Call{"sendCommand", 168, -38.f / 128.f}));
}

TEST_F(MixerKitTest, TheComposerClearsWithOneUndo)
{
    openOn(0.5f);
    EXPECT_TRUE(gui->control(578)->isVisible());
    EXPECT_FALSE(gui->control(579)->isVisible());
    host->click(centreOf(578));
    EXPECT_EQ(controller.callsOf("sendData").back(), (Call{"sendData", 6, 4.f}));
    EXPECT_EQ(controller.lastData, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_FALSE(gui->control(578)->isVisible());
    EXPECT_TRUE(gui->control(579)->isVisible());
    host->click(centreOf(579));
    EXPECT_EQ(controller.lastData, (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_TRUE(gui->control(578)->isVisible());
    EXPECT_FALSE(gui->control(579)->isVisible());
    // The processor's word that the composition is cleared shows the undo.
    gui->onProcessorValue(176, 0.f);
    EXPECT_TRUE(gui->control(579)->isVisible());
}

TEST_F(MixerKitTest, VelocityAndBarsSendTheGrooveRecordWhenTheyChange)
{
    openOn(0.5f);
    // Selection records (data 0) only: the composer is told of the offset as well.
    auto records = [&] {
        size_t n = 0;
        for (const auto& d : controller.dataLog)
            n += d.index == 0 ? 1 : 0;
        return n;
    };
    auto lastRecord = [&] {
        for (auto it = controller.dataLog.rbegin(); it != controller.dataLog.rend(); ++it)
            if (it->index == 0)
                return it->bytes;
        return std::vector<uint8_t>{};
    };
    auto* velocity = dynamic_cast<CLed*>(gui->control(561));
    ASSERT_NE(velocity, nullptr);
    // Soft, then heavy: one record of kind 5 each time the offset changes.
    velocity->childSelected(0);
    velocity->click();
    gui->valueChanged(velocity);
    const size_t afterSoft = records();
    velocity->childSelected(2);
    ASSERT_EQ(records(), afterSoft + 1);
    GrooveSlot record;
    ASSERT_TRUE(GrooveSlot::fromBytes(lastRecord().data(), lastRecord().size(), record));
    EXPECT_EQ(record.kind, GrooveSlot::kVelocityChange);
    EXPECT_EQ(record.velocityOffset, 27);
    EXPECT_EQ(edits(141).back().value, velocity->getValue());
    velocity->childSelected(2);
    EXPECT_EQ(records(), afterSoft + 1);
    // Bars: 4 bars sends the record with 4; the same choice again sends nothing.
    auto* bars = dynamic_cast<CDropdownLst*>(gui->control(562));
    bars->itemChosen(3);
    ASSERT_TRUE(GrooveSlot::fromBytes(lastRecord().data(), lastRecord().size(), record));
    EXPECT_EQ(record.bars, 4);
    const size_t afterBars = records();
    bars->itemChosen(3);
    EXPECT_EQ(records(), afterBars);
}

TEST_F(MixerKitTest, StepButtonsRepeatWhileHeld)
{
    openOn(0.f);
    gui->beginEdit(399);
    ticks(49);
    EXPECT_EQ(gui->changes[399], 0);
    ticks(1);
    EXPECT_EQ(gui->changes[399], 1);
    ticks(10);
    EXPECT_EQ(gui->changes[399], 2);
    ticks(20);
    EXPECT_EQ(gui->changes[399], 4);
    gui->endEdit(399);
    ticks(30);
    EXPECT_EQ(gui->changes[399], 4);
}

// The compressor knobs and the closing sensitivity (the filmstrip knobs) keep their range of
// 200 pixels with Shift held: a Shift drag is no finer than a plain one.
TEST_F(MixerKitTest, ShiftDragsOfTheFilmstripKnobsKeepTheirRange)
{
    openOn(1.f);
    CControl* knob = controlAt(115);
    ASSERT_NE(knob, nullptr);
    const float start = knob->getValueNormalized();
    const CPoint from = centreOf(115);
    const CCoord up = start < 0.5f ? 30 : -30;
    host->mouseDown(from);
    host->mouseMove(CPoint(from.x, from.y - up), kLButton | kShift);
    host->mouseUp(CPoint(from.x, from.y - up));
    EXPECT_NEAR(knob->getValueNormalized() - start, up / 200.0, 1e-4);

    int32_t filmstrips = 0;
    for (int32_t index = 0; index < editor::kControlCount; ++index) {
        if (editor::kControlTable[index].kind != editor::kKindFilmstripKnob)
            continue;
        ++filmstrips;
        const auto* k = dynamic_cast<const CKnobBase*>(gui->control(index));
        ASSERT_NE(k, nullptr) << index;
        EXPECT_EQ(k->getZoomFactor(), 1.f) << index;
    }
    EXPECT_EQ(filmstrips, 14);  // 115-127 and 186
}

}  // namespace
}  // namespace bf::test
