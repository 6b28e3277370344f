// The kit page's import, headless: the button's file chooser or a dropped folder, the review
// dialog with a changed choice, the import on the worker and the notice of its result.
#include "content/KitLibrary.h"
#include "gui/editor/GuiKitImport.h"
#include "gui/editor/Texts.h"
#include "tests/gui/editor/EditorSupport.h"
#include "tests/kitimport/KitFixture.h"

#include <chrono>
#include <thread>

namespace bf::test {
namespace {

namespace fs = std::filesystem;
using kitimport::test::writeBytes;

class KitImportTest : public EditorTest
{
protected:
    // A kit of WAV files: kick (two layers), snare, closed hi-hat.
    void writeKit(const std::string& folder)
    {
        using namespace kitimport::test;
        fs::create_directories(folder);
        writeBytes(folder + "/k1.wav", waveBytes({1, 44100, 16, false, 2000}));
        writeBytes(folder + "/k2.wav", waveBytes({2, 48000, 24, false, 2000}));
        writeBytes(folder + "/sn.wav", waveBytes({1, 44100, 16, false, 2000}));
        writeBytes(folder + "/hh.wav", waveBytes({1, 44100, 8, false, 2000}));
        writeDrumkitXml(
            folder, "Review Kit",
            {{"Kick", {"k1.wav", "k2.wav"}}, {"Snare", {"sn.wav"}}, {"Hat Closed", {"hh.wav"}}});
    }
    // Runs the editor's clock until `ready` holds (the worker runs on its own thread).
    bool waitFor(const std::function<bool()>& ready)
    {
        for (int i = 0; i < 1000 && !ready(); ++i) {
            ticks(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return ready();
    }
    CGuiKitImporter& importer() { return *gui->kitImporter(); }
    CPoint centre(const CRect& r) const
    {
        const double zoom = gui->getFrame()->getZoom();
        return CPoint((r.left + r.right) / 2 * zoom, (r.top + r.bottom) / 2 * zoom);
    }
    // Writes the window as a picture when BF_SHOTS_DIR names a folder.
    void shoot(const std::string& name)
    {
        if (const char* folder = std::getenv("BF_SHOTS_DIR")) {
            host->renderAll();
            host->writePng(std::string(folder) + "/" + name + ".png");
        }
    }
    TempFolder kits;
};

TEST_F(KitImportTest, ChosenKitIsReviewedImportedAndAnnounced)
{
    // The pictures of the dialog are taken in the language BF_SHOTS_LANGUAGE names, at the
    // scale BF_SHOTS_SCALE gives (1 = 100 %).
    const char* languageName = std::getenv("BF_SHOTS_LANGUAGE");
    open(languageName != nullptr ? languageName : "en");
    if (const char* scale = std::getenv("BF_SHOTS_SCALE"))
        gui->setScale(std::atof(scale));
    const int32_t language = gui->getLanguageIndex();
    if (languageName == nullptr) {
        EXPECT_STREQ(editor::uiText(editor::TextId::ImportKitButton, language),
                     "Import Hydrogen kit…");
    }
    gui->showMainPage(CGui::kPageKit);
    const std::string kit = kits.path() + "Review Kit";
    writeKit(kit);
    host->setFileSelectorHandler(
        [&](const FileSelectorRequest& request, std::vector<std::string>& paths) {
            EXPECT_EQ(request.title, editor::uiText(editor::TextId::ImportKitTitle, language));
            paths = {kit + "/drumkit.xml"};
            return true;
        });
    CTextButton* button = importer().getButton();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->getText(), editor::uiText(editor::TextId::ImportKitButton, language));
    shoot("kit-page");
    host->click(centre(button->getViewSize()));
    ASSERT_TRUE(
        waitFor([&] { return importer().getDialog() && importer().getDialog()->isShown(); }));

    CKitImportDialog* dialog = importer().getDialog();
    EXPECT_EQ(gui->getFrame()->getModalView(), dialog);
    const std::vector<int> proposed = dialog->choice();
    EXPECT_EQ(proposed[0], 0);    // Kick
    EXPECT_EQ(proposed[1], 1);    // Snare
    EXPECT_EQ(proposed[15], -1);  // China: none
    // A click on the china's cell steps from none to the first instrument, a right-click back.
    host->click(centre(dialog->instrumentRect(15)));
    EXPECT_EQ(dialog->choice()[15], 0);
    host->click(centre(dialog->instrumentRect(16)), kRButton);
    EXPECT_EQ(dialog->choice()[16], 2);  // from none back to the last instrument
    shoot("import-dialog");

    host->click(centre(dialog->importRect()));
    ASSERT_TRUE(waitFor([&] { return !importer().isBusy(); }));
    EXPECT_EQ(importer().getDialog(), nullptr);
    ASSERT_TRUE(importer().getNotice()->isShown());
    EXPECT_EQ(importer().getNotice()->getText(),
              editor::uiText(editor::TextId::KitImported, language, "Review Kit"));
    const std::string written = importer().lastImported();
    EXPECT_EQ(written, settings.path() + "Kits/Review Kit.bfg");
    KitInfo info;
    ASSERT_TRUE(readKitInfo(written, info));
    EXPECT_EQ(info.name, "Review Kit");
    shoot("import-done");
}

TEST_F(KitImportTest, DroppedFolderCanBeCancelledAndBadKitsAreAnnounced)
{
    open();
    gui->showMainPage(CGui::kPageKit);
    const std::string kit = kits.path() + "Dropped";
    writeKit(kit);
    const CPoint onPage(400, 300);
    CDropSource drop(kit.c_str(), static_cast<uint32_t>(kit.size() + 1), IDataPackage::kFilePath);
    EXPECT_TRUE(host->drop(&drop, onPage));
    ASSERT_TRUE(
        waitFor([&] { return importer().getDialog() && importer().getDialog()->isShown(); }));
    host->click(centre(importer().getDialog()->cancelRect()));
    ASSERT_TRUE(waitFor([&] { return !importer().isBusy(); }));
    EXPECT_EQ(gui->getFrame()->getModalView(), nullptr);
    EXPECT_FALSE(fs::exists(settings.path() + "Kits/Dropped.bfg"));

    // A folder that is no kit: the notice names the file and the cause.
    const std::string empty = kits.path() + "Empty";
    fs::create_directories(empty);
    CDropSource bad(empty.c_str(), static_cast<uint32_t>(empty.size() + 1),
                    IDataPackage::kFilePath);
    EXPECT_TRUE(host->drop(&bad, onPage));
    ASSERT_TRUE(waitFor([&] { return !importer().isBusy(); }));
    const std::string notice = importer().getNotice()->getText();
    EXPECT_NE(notice.find("The kit could not be imported: "), std::string::npos) << notice;
    EXPECT_NE(notice.find(empty), std::string::npos) << notice;
    EXPECT_NE(notice.find("drumkit.xml"), std::string::npos) << notice;
}

}  // namespace
}  // namespace bf::test
