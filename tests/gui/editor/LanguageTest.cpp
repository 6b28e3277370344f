// Languages: codes, the flag order, group members, and the editor's pictures per language.
#include "gui/editor/Language.h"
#include "gui/widgets/AboutView.h"
#include "gui/widgets/Led.h"
#include "tests/gui/editor/EditorSupport.h"

namespace bf::test {
namespace {

using namespace editor;

TEST(Languages, FlagOrderAndStorageOrders)
{
    // Flags EN, DE, FR, ES, PT, IT.
    const int32_t flagLanguage[6] = {0, 1, 2, 4, 5, 3};
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(languageOfFlag(k), flagLanguage[k]);
        EXPECT_FLOAT_EQ(flagValueOfLanguage(flagLanguage[k]), static_cast<float>(k) / 128.f);
    }
    EXPECT_FALSE(languageOfFlag(6));
    EXPECT_FALSE(languageOfFlag(-1));
    EXPECT_FLOAT_EQ(flagValueOfLanguage(9), 0.5f);
    EXPECT_EQ(languageOfCode("PT"), 5);
    EXPECT_EQ(languageOfCode("it"), 3);
    EXPECT_FALSE(languageOfCode("e"));
    EXPECT_FALSE(languageOfCode("xx"));
    // Italian in each storage order.
    EXPECT_EQ(groupMember(GroupOrder::Standard, 3), 3);
    EXPECT_EQ(groupMember(GroupOrder::Flags, 3), 5);
    EXPECT_EQ(groupMember(GroupOrder::DragDrop, 3), 4);
    EXPECT_EQ(groupMember(GroupOrder::Flags, 5), 4);
    EXPECT_EQ(groupMember(GroupOrder::Standard, 9), 0);
}

class LanguageEditorTest : public EditorTest
{};

TEST_F(LanguageEditorTest, ItalianShowsTheItalianMemberOfEveryGroup)
{
    open("it");
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    for (const LanguageGroupUse& use : kLanguageGroupUses) {
        CView* target = use.isPage ? gui->page(use.target) : gui->control(use.target);
        ASSERT_NE(target, nullptr) << use.target;
        // A page takes its picture when it is shown.
        if (use.isPage) {
            ASSERT_TRUE(gui->showModal(use.target)) << use.target;
            gui->closeModal();
        }
        const std::string name = backgroundName(target);
        EXPECT_NE(name.find("IT.png"), std::string::npos) << use.target << " " << name;
    }
    EXPECT_EQ(backgroundName(gui->control(181)), "import_signature_descriptionIT.png");
    EXPECT_EQ(backgroundName(gui->control(0)), "grooves_draganddrop_noteIT.png");
    const auto& pictures = gui->getAboutView()->pictures();
    ASSERT_FALSE(pictures.empty());
    EXPECT_EQ(pictures[0].bitmap->getResourceDescription().name(), "about_check_versionIT.png");
    // Back to English: the plain names, for pages shown before too.
    gui->setLanguage(0);
    EXPECT_EQ(backgroundName(gui->page(13)), "warning_content_missing.png");
    EXPECT_EQ(backgroundName(gui->control(0)), "grooves_draganddrop_noteEN.png");
    // An index without pictures leaves them and shows no flag.
    gui->setLanguage(9);
    EXPECT_EQ(gui->getLanguageIndex(), 0);
    EXPECT_FLOAT_EQ(valueOf(182), 0.5f);
}

// The pixels of the mixer's button in the navigation bar, as the window shows them.
std::vector<uint32_t> mixerButtonPixels(HeadlessFrame* host)
{
    host->renderAll();
    std::vector<uint32_t> out;
    for (int32_t y = 540; y < 568; ++y)
        for (int32_t x = 345; x < 437; ++x) {
            const CColor c = host->pixel(x, y);
            out.push_back(uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
        }
    return out;
}

TEST_F(LanguageEditorTest, PicturesWithWordsOpenInTheStoredLanguageAndFollowAChange)
{
    open("de");
    const auto shownPage = [&] { return backgroundName(gui->page(gui->getCurrentPage())); };
    const auto frameName = [&] {
        return gui->getFrame()->getBackground()->getResourceDescription().name();
    };
    EXPECT_EQ(frameName(), "startDE.png");
    EXPECT_EQ(shownPage(), "startDE.png");
    EXPECT_EQ(backgroundName(gui->control(176)), "btn_MIDI_learnDE.png");
    EXPECT_EQ(gui->getAboutView()->getBackground()->getResourceDescription().name(), "aboutDE.png");
    const auto german = mixerButtonPixels(host);

    // French at run time: the same pictures now draw French words wherever they are held.
    gui->setLanguage(2);
    EXPECT_EQ(frameName(), "startFR.png");
    EXPECT_EQ(shownPage(), "startFR.png");
    EXPECT_EQ(backgroundName(gui->control(169)), "btn_settings_clearFR.png");
    EXPECT_NE(mixerButtonPixels(host), german);
    gui->setLanguage(1);
    EXPECT_EQ(mixerButtonPixels(host), german);

    // The next opening shows the stored language, also in the pictures kept from before.
    gui->removed();
    settings.write("language.txt", "it");
    open();
    EXPECT_EQ(shownPage(), "startIT.png");
    auto* menu = dynamic_cast<CLed*>(gui->control(177));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(backgroundName(menu->getChild(2)), "btn_settings_menu_preferencesIT.png");
    ASSERT_TRUE(gui->showModal(CGui::kPageSettings));
    EXPECT_EQ(backgroundName(gui->page(CGui::kPageSettings)), "settingsIT.png");
}

TEST_F(LanguageEditorTest, TheLanguagePanelShowsAndChoosesByFlag)
{
    open("pt");
    auto* flags = dynamic_cast<CLed*>(gui->control(182));
    ASSERT_NE(flags, nullptr);
    EXPECT_TRUE(flags->getChild(4)->on);
    // The sixth flag is Italian.
    flags->childSelected(5);
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    gui->onProcessorValue(177, 1.f);
    EXPECT_EQ(backgroundName(gui->page(8)), "warning_samplerate_lowIT.png");
}

TEST_F(LanguageEditorTest, WithoutAStoredLanguageTheFirstRunScreenChooses)
{
    open("xx");
    EXPECT_EQ(gui->modalPage(), CGui::kPageLanguageFirstRun);
    EXPECT_FALSE(gui->control(2)->isVisible());
    // The Italian flag (segment 5) prepares Next with its Italian picture.
    auto* flags = dynamic_cast<CLed*>(gui->control(1));
    flags->childSelected(5);
    EXPECT_TRUE(gui->control(2)->isVisible());
    EXPECT_TRUE(gui->control(3)->isVisible());
    EXPECT_EQ(backgroundName(gui->control(2)), "btn_language_nextIT.png");
    host->click(centreOf(2));
    EXPECT_EQ(gui->getLanguageIndex(), 3);
    EXPECT_EQ(settings.read("language.txt"), "it");
    EXPECT_EQ(gui->modalPage(), -1);
}

TEST_F(LanguageEditorTest, ProcessorLanguageValuesOutOfRangeAreIgnored)
{
    open("de");
    gui->onProcessorValue(182, 9.f);
    gui->onProcessorValue(182, std::nanf(""));
    gui->onProcessorValue(182, -1.f);
    EXPECT_EQ(gui->getLanguageIndex(), 1);
    gui->onProcessorValue(182, 2.f);
    EXPECT_EQ(gui->getLanguageIndex(), 2);
}

}  // namespace
}  // namespace bf::test
