#include "tests/gui/PlaceholderEditor.h"

#include "gui/toolkit/DrawContext.h"

namespace bf {

namespace {

// Built once at namespace scope from the class constants, so the constructor can pass its address
// to the base class.
const Steinberg::ViewRect kViewRect(0, 0, CPlaceholderEditor::kWidth, CPlaceholderEditor::kHeight);

// A calm stand-in: charcoal panel, hairline frame and a caption.
void drawStandIn(CDrawContext& context, CCoord width, CCoord height, const char* caption)
{
    // Fills the whole picture, then a panel inset 12 on each side, then strokes that panel inset
    // by another half unit so the one-unit frame falls on pixel centres and covers whole pixels.
    const CRect all(0, 0, width, height);
    context.setFillColor(CColor(0x1b, 0x1d, 0x21));
    context.drawRect(all, kDrawFilled);
    context.setFillColor(CColor(0x26, 0x29, 0x2e));
    CRect panel = all;
    panel.inset(12, 12);
    context.drawRect(panel, kDrawFilled);
    context.setFrameColor(CColor(0xf0, 0xa0, 0x20));
    context.setLineWidth(1);
    panel.inset(0.5, 0.5);
    context.drawRect(panel, kDrawStroked);
    CFontDesc font;
    font.size = 28;
    font.style = kBoldFace;
    context.setFont(font);
    context.setFontColor(CColor(0xf0, 0xa0, 0x20));
    // The title band ends at mid-height and the caption band starts there: for 945 × 582 the title
    // sits in y 251 to 291 and the caption in y 291 to 321.
    context.drawString("Boomforge", CRect(0, height / 2 - 40, width, height / 2), kCenterText);
    font.size = 13;
    font.style = kNormalFace;
    context.setFont(font);
    context.setFontColor(CColor(0xc8, 0xc8, 0xc8));
    context.drawString(caption, CRect(0, height / 2, width, height / 2 + 30), kCenterText);
}

}  // namespace

CPlaceholderEditor::CPlaceholderEditor(IEditorController& controller_,
                                       const char* backgroundPicture, const char* aboutPicture)
    : COrvEditor(&controller_, &kViewRect)
{
    background_ = loadPicture(backgroundPicture, kWidth, kHeight,
                              "The interface pictures are not built into this module.");
    about_ = loadPicture(aboutPicture, 600, 360, "Click to close.");
}

// Private, so only reference counting deletes the editor; removed() runs here only when isOpen()
// still reports true.
CPlaceholderEditor::~CPlaceholderEditor()
{
    // A host that releases the view without removing it first.
    if (isOpen())
        removed();
}

SharedPointer<CBitmap> CPlaceholderEditor::loadPicture(const char* name, CCoord width,
                                                       CCoord height, const char* caption)
{
    SharedPointer<CBitmap> picture = makeOwned<CBitmap>(CResourceDescription(name));
    // A picture that comes back empty is asked for once more under the same name.
    if (!picture->isLoaded())
        picture = makeOwned<CBitmap>(CResourceDescription(name));
    if (picture->isLoaded())
        return picture;
    standIns_ = true;
    return renderBitmap(width, height, [&](CDrawContext& context) {
        drawStandIn(context, width, height, caption);
    });
}

bool CPlaceholderEditor::open(void* parent, const PlatformType& type)
{
    const CRect area(0, 0, kWidth, kHeight);
    // If the frame fails to open, it is released and frame is reset to nullptr, so later calls do
    // not reach a released frame and nothing is registered.
    frame = new CFrame(area, this);
    if (!frame->open(parent, type, platformConfig())) {
        frame->forget();
        frame = nullptr;
        return false;
    }
    // The background and the about view are attached only after the frame has opened.
    frame->setBackground(background_.get());
    createAboutView(area, about_.get(), nullptr, kAboutButtonRect);
    // registered_ records that editorAttached was called, so close() sends editorRemoved only as
    // its pair and never for a failed or repeated open.
    if (controller != nullptr) {
        controller->editorAttached(this);
        registered_ = true;
    }
    return true;
}

void CPlaceholderEditor::close()
{
    // The controller hears editorRemoved while the editor is still open, before the base class
    // tears the frame down.
    if (registered_ && controller != nullptr)
        controller->editorRemoved(this);
    registered_ = false;
    COrvEditor::close();
}

void CPlaceholderEditor::onIdle()
{
    // The base class's own idle work runs first, then the controller's tick.
    COrvEditor::onIdle();
    if (controller != nullptr)
        controller->editorIdle();
}

}  // namespace bf
