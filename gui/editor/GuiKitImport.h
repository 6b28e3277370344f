#pragma once
// Importing a Hydrogen drum kit from the kit page: the "Import Hydrogen kit…" button opens the
// file chooser (a kit folder or a .h2drumkit file), a folder or archive may also be dropped on
// the page. The kit is read on a worker thread; then the review dialog shows our pieces, each
// fed by one of the kit's instruments (or none), which the user may change; "Import" writes
// the content file into the user's kit folder on the worker, with the progress in the dialog,
// and a notice tells the result, naming the file and the cause when something failed.
//
// The GUI thread never waits for the worker: a timer looks at the job's state. Closing the
// editor cancels a running import and waits for the worker, which stops after the recording
// it is reading.
//
// Thread: MT only (the worker thread runs only the kit library).
#include "gui/toolkit/Control.h"
#include "gui/toolkit/FileSelector.h"
#include "gui/toolkit/Frame.h"
#include "gui/toolkit/Timer.h"
#include "gui/toolkit/View.h"
#include "gui/widgets/PopupMenu.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bf {

class CViewContainer;

// The review table: a modal view with our pieces and the instrument feeding each, "Cancel"
// and "Import", and a progress line while the import runs.
class CKitImportDialog : public CView, public IKeyboardHook
{
public:
    static constexpr CCoord kWidth = 600;
    static constexpr CCoord kRowHeight = 20;
    static constexpr CCoord kNameColumn = 170;

    struct Words
    {
        std::string title, hint, import, cancel, none;
    };
    using Finished = std::function<void(bool import)>;

    CKitImportDialog(std::vector<std::string> pieces, std::vector<std::string> instruments,
                     std::vector<int> choice, Words words);

    // Shows the dialog centred in `frame` as its modal view; `finished` hears Import (true) or
    // Cancel / Escape (false). False when another modal view is up.
    bool show(CFrame* frame, Finished finished);
    void close();
    bool isShown() const { return frame_ != nullptr; }

    const std::vector<int>& choice() const { return choice_; }
    // Progress 0..1 with its text; the buttons are then inactive. Negative: none.
    void setProgress(double done, const std::string& text);

    // Rectangles in frame coordinates, for the tests and the drawing.
    CRect rowRect(int32_t piece) const;
    CRect instrumentRect(int32_t piece) const;
    CRect importRect() const;
    CRect cancelRect() const;

    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    bool removed(CView* parent) override;
    int32_t onKeyDown(const VstKeyCode& key, CFrame* frame) override;
    int32_t onKeyUp(const VstKeyCode& key, CFrame* frame) override;

private:
    void finish(bool import);

    std::vector<std::string> pieces_;
    std::vector<std::string> instruments_;
    std::vector<int> choice_;
    Words words_;
    Finished finished_;
    CFrame* frame_ = nullptr;
    double progress_ = -1.0;
    std::string progressText_;
};

// A button drawn with the system font.
class CTextButton : public CView
{
public:
    CTextButton(const CRect& size, std::string text, std::function<void()> pressed);
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void draw(CDrawContext* context) override;
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseUp(CPoint& where, const CButtonState& buttons) override;

private:
    std::string text_;
    std::function<void()> pressed_;
};

class CGuiKitImporter
{
public:
    // The button's place on the kit page: at the top, left of the kit picker and clear of the
    // kit picture.
    static constexpr CCoord kButtonLeft = 474;
    static constexpr CCoord kButtonTop = 18;
    static constexpr CCoord kButtonWidth = 190;
    static constexpr CCoord kButtonHeight = 24;

    // `kitFolder`: where imported kits go (the user's kit folder).
    CGuiKitImporter(CFrame* frame, CViewContainer* kitPage, std::string kitFolder);
    ~CGuiKitImporter();
    CGuiKitImporter(const CGuiKitImporter&) = delete;
    CGuiKitImporter& operator=(const CGuiKitImporter&) = delete;

    void setLanguage(int32_t language);

    // The button: the file chooser, then importPath with its choice.
    bool chooseAndImport();
    // Reads the kit at `path` (a folder or an archive) on the worker, then shows the review.
    bool importPath(const std::string& path);

    CTextButton* getButton() const { return button_.get(); }
    CKitImportDialog* getDialog() const { return dialog_.get(); }
    CPopupNotice* getNotice() const { return notice_.get(); }
    bool isBusy() const { return job_ != nullptr; }
    // The content file of the last import that succeeded ("" none).
    const std::string& lastImported() const { return lastImported_; }

private:
    struct Job;
    void startWorker(std::function<void(Job&)> work);
    void poll();
    void review();
    void showNotice(const std::string& text);
    void endJob();

    SharedPointer<CFrame> frame_;
    CViewContainer* kitPage_;
    std::string kitFolder_;
    int32_t language_ = 0;
    SharedPointer<CTextButton> button_;
    SharedPointer<IDropTarget> dropTarget_;
    SharedPointer<CKitImportDialog> dialog_;
    SharedPointer<CPopupNotice> notice_;
    SharedPointer<CVSTGUITimer> timer_;
    std::shared_ptr<Job> job_;
    std::string lastImported_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace bf
