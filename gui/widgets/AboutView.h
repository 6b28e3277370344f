#pragma once
// CAboutView: the about box. A picture with clickable link areas, extra pictures and lines
// of text; a click on a link reports the link tag (value = the link's value), a click anywhere
// else the close tag. The editor base shows it as the frame's modal view.
//
// It draws its background, its lines of text (with their bitmap fonts, shared with the
// editor) and its extra pictures.
//
// Thread: MT only.
#include "gui/toolkit/Control.h"

#include <string>
#include <vector>

namespace bf {

class CBmpFont;

class CAboutView : public CControl
{
public:
    struct Link
    {
        CRect rect;  // relative to the view's top-left corner
        std::string target;
        float value = 0;
        bool enabled = true;
    };
    struct Text
    {
        std::string text;
        CBmpFont* font = nullptr;
        CRect rect;  // relative to the view's top-left corner
    };
    struct Picture
    {
        SharedPointer<CBitmap> bitmap;
        CCoord x = 0;  // in the coordinates of the view's parent
        CCoord y = 0;
    };

    CAboutView(const CRect& size, IControlListener* listener, CBitmap* background);

    // The control's own tag becomes the close tag.
    void setTags(int32_t closeTag, int32_t linkTag);
    int32_t getCloseTag() const { return closeTag_; }
    int32_t getLinkTag() const { return linkTag_; }
    void addText(const char* text, CBmpFont* font, const CRect& rect);
    void addLink(const CRect& rect, const char* target, float value, bool enabled);
    // Replaces the words of text `index` / the target of link `index` (a language change);
    // false for a bad index.
    bool setText(int32_t index, const char* text);
    bool setLinkTarget(int32_t index, const char* target);
    // Returns the index of the new picture.
    int32_t addPicture(CBitmap* bitmap, CCoord x, CCoord y);
    // Replaces picture `index` (the language's version-check picture); false for a bad index.
    bool setPicture(int32_t index, CBitmap* bitmap);
    // The target of the link last clicked, or "".
    const char* currentLinkTarget() const;
    int32_t getCurrentLink() const { return currentLink_; }
    const std::vector<Link>& links() const { return links_; }
    const std::vector<Text>& texts() const { return texts_; }
    const std::vector<Picture>& pictures() const { return pictures_; }

    CView* newCopy() const override;
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    // Finds the link under `where` (parent coordinates), sets the tag and value, tells the
    // listener.
    virtual void hitLink(const CPoint& where);

private:
    int32_t linkAt(const CPoint& where) const;

    int32_t closeTag_ = -1;
    int32_t linkTag_ = -1;
    std::vector<Link> links_;
    std::vector<Text> texts_;
    std::vector<Picture> pictures_;
    int32_t currentLink_ = -1;
};

}  // namespace bf
