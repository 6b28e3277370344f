#pragma once
// CViewContainer1: the editor's page and panel container. It remembers the container it is
// attached to (so a page can be taken out and put back), marks only itself dirty, and puts
// the default cursor back when the mouse moves over its empty parts or is released there.
//
// Thread: MT only.
#include "gui/toolkit/ViewContainer.h"

namespace bf {

class CViewContainer1 : public CViewContainer
{
public:
    // `background`: the page picture, or null.
    CViewContainer1(const CRect& size, CBitmap* background);

    // Asks the remembered parent to remove this container; the parent's reference comes back
    // to the caller (withForget false), so the container lives on to be added again.
    void detach();
    CViewContainer* getParentContainer() const { return parentContainer; }

    // Only this container, not its children.
    void setDirty(bool state = true) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;
    bool attached(CView* parent) override;

protected:
    CViewContainer* parentContainer = nullptr;

private:
    void resetCursor();
};

}  // namespace bf
