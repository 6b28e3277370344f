// The kit picker on the kit page: which kit plays, and a menu of the kits found (the module's
// and the user's own) to choose another. The choice goes to the processor through the
// controller; what plays comes back as the controller's kit status.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiExport.h"
#include "gui/editor/Texts.h"
#include "gui/toolkit/ViewContainer.h"
#include "gui/widgets/KitPicker.h"
#include "platform/ModulePath.h"

namespace bf {

using editor::TextId;
using editor::uiText;

namespace {

// The picker on the kit page: top right, clear of the logo and the cymbals.
const CRect kPickerRect(676, 10, 676 + 256, 10 + 40);

// Longest source shown in a menu row (bytes).
constexpr size_t kMenuSourceBytes = 60;

// `text` cut to at most `bytes` bytes at a character boundary, with an ellipsis when cut.
std::string shortened(const std::string& text, size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end) + "\u2026";
}

bool sameKit(const KitInfo& kit, const std::string& playing)
{
    return playing.empty() ? kit.isDefault : !kit.isDefault && kit.name == playing;
}

}  // namespace

void CGui::setKitFolders(std::string moduleFolder, std::string userFolder)
{
    kitFoldersSet_ = true;
    kitModuleFolder_ = std::move(moduleFolder);
    kitUserFolder_ = std::move(userFolder);
}

void CGui::buildKitPicker()
{
    CViewContainer* kitPage = page(kPageKit);
    if (kitPage == nullptr || kitPicker_ != nullptr)
        return;
    kitPicker_ = new CKitPicker(kPickerRect);
    kitPicker_->setMenu([this] { return readKitMenu(); },
                        [this](int32_t row) { chooseKitRow(row); });
    kitPicker_->remember();
    if (!kitPage->addView(kitPicker_)) {
        kitPicker_->forget();
        kitPicker_->forget();
        kitPicker_ = nullptr;
        return;
    }
    kitPicker_->forget();
    // Also tells of a missing kit reported while the window was closed.
    kitStatusChanged();
}

std::vector<std::string> CGui::readKitMenu()
{
    if (!kitFoldersSet_)
        setKitFolders(platform::moduleFolder(), userKitFolder(true));
    kits_ = listKits(kitModuleFolder_, kitUserFolder_);
    const std::string playing = controller != nullptr ? controller->kitStatus().playing : "";
    std::vector<std::string> rows;
    for (const KitInfo& kit : kits_) {
        std::string row = sameKit(kit, playing) ? "\u2022 " : "   ";
        row += kit.isDefault ? std::string(uiText(TextId::DefaultKit, languageIndex)) : kit.name;
        if (kit.isUser)
            row += " (" + std::string(uiText(TextId::YourKit, languageIndex)) + ")";
        if (!kit.source.empty())
            row += " \u2014 " + shortened(kit.source, kMenuSourceBytes);
        rows.push_back(std::move(row));
    }
    return rows;
}

void CGui::chooseKitRow(int32_t row)
{
    if (controller == nullptr || row < 0 || row >= static_cast<int32_t>(kits_.size()))
        return;
    const KitInfo& kit = kits_[static_cast<size_t>(row)];
    controller->chooseKit(kit.isDefault ? std::string() : kit.name);
}

void CGui::updateKitPicker()
{
    if (kitPicker_ == nullptr)
        return;
    const KitStatus status = controller != nullptr ? controller->kitStatus() : KitStatus{};
    const std::string name = status.playing.empty()
                                 ? std::string(uiText(TextId::DefaultKit, languageIndex))
                                 : status.playing;
    std::string title = uiText(TextId::KitTitle, languageIndex, name);
    if (status.loading)
        title = uiText(TextId::KitLoading, languageIndex, title);
    // The source as the kit list knows it; read once when the picker has no list yet.
    if (kits_.empty())
        readKitMenu();
    std::string detail;
    for (const KitInfo& kit : kits_) {
        if (sameKit(kit, status.playing)) {
            detail = kit.source;
            break;
        }
    }
    if (status.failed)
        detail = uiText(TextId::KitNotLoaded, languageIndex);
    kitPicker_->setLines(title, detail);
}

void CGui::kitStatusChanged()
{
    updateKitPicker();
    if (controller == nullptr || midiExporter_ == nullptr)
        return;
    const std::string missing = controller->takeMissingKit();
    if (!missing.empty())
        midiExporter_->showNotice(uiText(TextId::KitMissing, languageIndex, missing));
}

}  // namespace bf
