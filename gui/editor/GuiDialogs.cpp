// CGui: the settings page's clear and defaults buttons, the confirmation dialogs and the
// mapping warnings shown inside it, and the links to the bundle's help pages.
#include "gui/editor/Gui.h"
#include "gui/editor/GuiControls.h"
#include "gui/editor/HelpLinks.h"

namespace bf {

using namespace editor;

namespace {

constexpr int32_t kPageMainNotesEmpty = 6;
constexpr int32_t kPageNoteAssigned = 9;
constexpr int32_t kPageClearMapping = 21;
// The message to the processor that clears the mapping.
constexpr int32_t kClearMappingMessage = 208;

}  // namespace

bool CGui::handleSettingsDialog(int32_t index, bool press)
{
    switch (index) {
        case 169:  // clear the mapping: ask first
            if (press)
                showInSettings(kPageClearMapping);
            return true;
        case 173:
            if (press) {
                sendMessage(kClearMappingMessage, 0.f);
                hideInSettings(kPageClearMapping);
            }
            return true;
        case 174:
            if (press)
                hideInSettings(kPageClearMapping);
            return true;
        case 170:  // the kit's default mapping: ask first
            if (press) {
                deselectAll();
                // A scale chosen while the page is open is no longer written by OK.
                scaleIndex = savedScaleIndex;
                showInSettings(kPageResetMapping);
            }
            return true;
        case 18:
            if (press)
                resetMapping();
            return true;
        case 19:
            if (press)
                hideInSettings(kPageResetMapping);
            return true;
        case 20:  // a main note is empty: back to the mapping panel
            if (press) {
                hideInSettings(kPageMainNotesEmpty);
                backToMappingPanel();
            }
            return true;
        case 21:  // a note is assigned twice: back to the mapping panel
            if (press) {
                hideInSettings(kPageNoteAssigned);
                showControl(kDuplicateHint, false);
                backToMappingPanel();
            }
            return true;
        default:
            return false;
    }
}

void CGui::openHelpPage(const char* page, const char* mark)
{
    const std::string uri = helpUri(page, mark);
    // A link the desktop cannot open is ignored.
    if (!uri.empty())
        openUrl(uri.c_str());
}

}  // namespace bf
