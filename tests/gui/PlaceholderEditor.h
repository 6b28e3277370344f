#pragma once
// CPlaceholderEditor: a minimal editor for the tests of the view layer: the start picture as
// background and the about box behind the "?" area at the bottom right. It registers with the
// controller while open and drives the controller's idle tick.
// Thread: MT only.
#include "gui/OrvEditor.h"

namespace bf {

class CPlaceholderEditor final : public COrvEditor, public IEditorListener
{
public:
    static constexpr int32_t kWidth = 945;
    static constexpr int32_t kHeight = 582;
    // The "?" area that opens the about box.
    static constexpr CRect kAboutButtonRect{909, 545, 932, 567};

    // The resource names of the background and the about box.
    explicit CPlaceholderEditor(IEditorController& controller,
                                const char* backgroundPicture = "start.png",
                                const char* aboutPicture = "about.png");

    bool open(void* parent, const PlatformType& type) override;
    void close() override;
    void onIdle() override;

    // IEditorListener: nothing to show yet.
    void parameterChanged(int32_t id, float value) override {}
    void notificationReceived(int32_t index, float value) override {}
    void dataReceived(int32_t index, const uint8_t* bytes, int32_t size) override {}
    void setAuWrapper(bool on) override {}
    void restoreView() override {}

    CBitmap* backgroundPicture() const { return background_.get(); }
    CBitmap* aboutPicture() const { return about_.get(); }
    // True when a picture resource was missing and a drawn stand-in is used.
    bool drawsStandIns() const { return standIns_; }

private:
    ~CPlaceholderEditor() override;
    SharedPointer<CBitmap> loadPicture(const char* name, CCoord width, CCoord height,
                                       const char* caption);

    SharedPointer<CBitmap> background_;
    SharedPointer<CBitmap> about_;
    bool registered_ = false;
    bool standIns_ = false;
};

}  // namespace bf
