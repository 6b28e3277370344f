#pragma once
// CKitPicker: the kit page's box naming the kit that plays (with its source below) and, while
// a chosen kit still loads, saying so. A click opens a menu of the kits found; the owner fills
// it (setKits) and hears the chosen row. Drawn with the system font, so every text is the
// caller's, translated.
//
// Thread: MT only.
#include "gui/toolkit/Color.h"
#include "gui/toolkit/View.h"
#include "gui/widgets/PopupMenu.h"

#include <functional>
#include <string>
#include <vector>

namespace bf {

class CKitPicker : public CView
{
public:
    static constexpr CCoord kLineHeight = 16;

    explicit CKitPicker(const CRect& size);
    ~CKitPicker() override;

    // The two lines shown: the kit (and its state) and its source.
    void setLines(const std::string& title, const std::string& detail);
    const std::string& getTitle() const { return title_; }
    const std::string& getDetail() const { return detail_; }

    // Rows of the menu a click opens, and who hears the chosen row (index into them). The
    // click asks `refresh` first, so the list is read when it is wanted.
    void setMenu(std::function<std::vector<std::string>()> refresh,
                 std::function<void(int32_t row)> chosen);
    // Opens the menu below the box, as a click does; false when it cannot open.
    bool openMenu();
    CPopupMenu* getMenu() const { return menu_; }

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;

    CColor backColor{24, 24, 24, 200};
    CColor frameColor{140, 140, 140};
    CColor textColor{235, 235, 235};
    CColor detailColor{170, 170, 170};

private:
    std::string title_;
    std::string detail_;
    std::function<std::vector<std::string>()> refresh_;
    std::function<void(int32_t)> chosen_;
    CPopupMenu* menu_ = nullptr;
};

}  // namespace bf
