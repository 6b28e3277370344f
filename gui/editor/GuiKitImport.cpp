/*
 * Runs the kit import from the kit page: a button and a drop target hand a path to importPath, a
 * worker thread reads the kit, a modal review dialog lets the user reassign instruments, and a
 * second run on the same worker writes the kit. CGuiKitImporter holds at most one Job, shared with
 * the worker through a shared_ptr. The worker only fills the job and then sets done; a timer on
 * the GUI thread polls it and moves the job from reading, to the review, to writing, to a closing
 * notice. Every callback holds a weak copy of alive_, so after the importer is destroyed the
 * callbacks do nothing. Without BF_HAVE_KIT_IMPORT, importPath only shows an "unavailable" notice.
 */
#include "gui/editor/GuiKitImport.h"

#include "gui/editor/Texts.h"
#include "gui/toolkit/DrawContext.h"
#include "gui/toolkit/ViewContainer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(BF_HAVE_KIT_IMPORT)
#include "kitimport/KitImport.h"
#endif

namespace bf {

using editor::TextId;
using editor::uiText;

namespace {

const CColor kBack{40, 40, 44};
const CColor kFrameLine{150, 150, 150};
const CColor kText{235, 235, 235};
const CColor kDim{170, 170, 170};
const CColor kCell{60, 60, 66};
const CColor kSilent{120, 90, 80};
const CColor kBar{86, 110, 150};

// Shrinks `r` by `x` on the left and right and by `y` at the top and bottom; for example,
// inset(cell, 6, 0) keeps text 6 px off the cell's edges.
CRect inset(CRect r, CCoord x, CCoord y)
{
    r.left += x;
    r.right -= x;
    r.top += y;
    r.bottom -= y;
    return r;
}

}  // namespace

// --- CKitImportDialog

CKitImportDialog::CKitImportDialog(std::vector<std::string> pieces,
                                   std::vector<std::string> instruments, std::vector<int> choice,
                                   Words words)
    : CView(CRect(0, 0, kWidth, 0)),
      pieces_(std::move(pieces)),
      instruments_(std::move(instruments)),
      choice_(std::move(choice)),
      words_(std::move(words))
{
    // Pads the choice list with -1 (none), or cuts it, to one entry per piece, so draw and
    // onMouseDown can index choice_[p] for every row.
    choice_.resize(pieces_.size(), -1);
    // Height is 64 above the rows, one kRowHeight per piece, and 56 below for the buttons; with 10
    // pieces that is 64 + 200 + 56 = 320.
    const CCoord height = 64 + kRowHeight * static_cast<CCoord>(pieces_.size()) + 56;
    setViewSize(CRect(0, 0, kWidth, height), false);
}

bool CKitImportDialog::show(CFrame* frame, Finished finished)
{
    // A closed frame, or a dialog already shown (frame_ set), refuses the call.
    if (frame == nullptr || !frame->isOpen() || isShown())
        return false;
    const CRect& bounds = frame->getViewSize();
    CRect rect = getViewSize();
    // Moves the rectangle to the origin, then centres it; only the vertical offset is clamped at
    // 0. For a 1000-wide frame: (1000 - 600) / 2 = 200.
    rect.offset(-rect.left, -rect.top);
    rect.offset(std::floor((bounds.getWidth() - rect.getWidth()) / 2),
                std::max<CCoord>(0, std::floor((bounds.getHeight() - rect.getHeight()) / 2)));
    setViewSize(rect, false);
    // When the frame already has a modal view, frame_ stays null, so isShown() remains false.
    if (!frame->setModalView(this))
        return false;
    frame_ = frame;
    finished_ = std::move(finished);
    // The hook lets Escape reach onKeyDown while the dialog is modal.
    frame->registerKeyboardHook(this);
    return true;
}

void CKitImportDialog::close()
{
    // frame_ and finished_ are cleared before the modal view is dropped, so removed() and later
    // clicks see a dialog that is no longer shown.
    CFrame* frame = frame_;
    if (frame == nullptr)
        return;
    frame->unregisterKeyboardHook(this);
    frame_ = nullptr;
    finished_ = nullptr;
    if (frame->getModalView() == this) {
        // Holds an extra reference across setModalView(nullptr), which may release the frame's
        // reference to this view, so the view stays alive until the call returns.
        SharedPointer<CKitImportDialog> keep(this);
        frame->setModalView(nullptr);
    }
}

bool CKitImportDialog::removed(CView* parent)
{
    // Covers the frame removing the view on its own: the hook goes away and isShown() becomes
    // false.
    if (frame_ != nullptr) {
        frame_->unregisterKeyboardHook(this);
        frame_ = nullptr;
    }
    return CView::removed(parent);
}

void CKitImportDialog::setProgress(double done, const std::string& text)
{
    // Any value of 0 or more shows the bar and blocks the buttons and Escape; a negative value
    // hides it.
    progress_ = done;
    progressText_ = text;
    invalid();
}

CRect CKitImportDialog::rowRect(int32_t piece) const
{
    const CRect& size = getViewSize();
    // Rows start 56 px below the top; for example, piece 3 starts at top + 56 + 60 = top + 116.
    const CCoord top = size.top + 56 + kRowHeight * piece;
    return CRect(size.left + 16, top, size.right - 16, top + kRowHeight);
}

CRect CKitImportDialog::instrumentRect(int32_t piece) const
{
    CRect row = rowRect(piece);
    row.left += kNameColumn;
    // The instrument cell runs from the name column to the row's right edge, 1 px smaller at the
    // top and bottom so stacked cells don't touch.
    return inset(row, 0, 1);
}

CRect CKitImportDialog::importRect() const
{
    const CRect& size = getViewSize();
    // Import is 120 × 26, 16 px from the right and 14 px from the bottom; Cancel sits 132 px
    // further left, leaving a 12 px gap.
    return CRect(size.right - 16 - 120, size.bottom - 40, size.right - 16, size.bottom - 14);
}

CRect CKitImportDialog::cancelRect() const
{
    CRect r = importRect();
    r.offset(-132, 0);
    return r;
}

void CKitImportDialog::draw(CDrawContext* context)
{
    const CRect& size = getViewSize();
    context->drawFramedBox(size, kBack, kFrameLine);
    context->setFont(CFontDesc());
    context->setFontColor(kText);
    CRect line(size.left + 16, size.top + 10, size.right - 16, size.top + 30);
    context->drawString(words_.title.c_str(), line, kLeftText);
    context->setFontColor(kDim);
    line.offset(0, 22);
    context->drawString(words_.hint.c_str(), line, kLeftText);
    for (size_t p = 0; p < pieces_.size(); ++p) {
        const auto piece = static_cast<int32_t>(p);
        CRect name = rowRect(piece);
        // The name is clipped 8 px before its instrument cell starts.
        name.right = name.left + kNameColumn - 8;
        context->setFontColor(kText);
        context->drawString(pieces_[p].c_str(), name, kLeftText);
        const CRect cell = instrumentRect(piece);
        const int c = choice_[p];
        // A negative choice shows the "none" word on the silent colour.
        context->drawFramedBox(cell, c < 0 ? kSilent : kCell, kFrameLine);
        const std::string text = c < 0 ? words_.none : instruments_[static_cast<size_t>(c)];
        context->drawString(text.c_str(), inset(cell, 6, 0), kLeftText);
    }
    const bool busy = progress_ >= 0.0;
    if (busy) {
        // The bar ends 270 px before the right edge, which clears both buttons (16 + 120 + 12 +
        // 120 = 268).
        CRect bar(size.left + 16, size.bottom - 40, size.right - 16 - 270, size.bottom - 14);
        context->drawFramedBox(bar, kCell, kFrameLine);
        CRect filled = inset(bar, 1, 1);
        // The clamp keeps the fill inside the bar; 0.25 fills a quarter of its inner width.
        filled.right = filled.left + filled.getWidth() * std::clamp(progress_, 0.0, 1.0);
        context->setFillColor(kBar);
        context->drawRect(filled, kDrawFilled);
        context->setFontColor(kText);
        context->drawString(progressText_.c_str(), inset(bar, 6, 0), kLeftText);
    }
    for (const auto& [rect, text] :
         {std::pair{cancelRect(), &words_.cancel}, std::pair{importRect(), &words_.import}}) {
        // While busy the buttons are drawn dim; onMouseDown ignores them.
        context->drawFramedBox(rect, busy ? kBack : kCell, kFrameLine);
        context->setFontColor(busy ? kDim : kText);
        context->drawString(text->c_str(), rect, kCenterText);
    }
    setDirty(false);
}

CMouseEventResult CKitImportDialog::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Clicks are consumed while busy, so they don't reach the views beneath the modal dialog.
    if (progress_ >= 0.0)
        return kMouseEventHandled;
    if (importRect().pointInside(where)) {
        finish(true);
        return kMouseEventHandled;
    }
    if (cancelRect().pointInside(where)) {
        finish(false);
        return kMouseEventHandled;
    }
    // A click steps to the kit's next instrument, a right-click to the previous one; "none"
    // lies between the last and the first.
    const int count = static_cast<int>(instruments_.size()) + 1;
    for (size_t p = 0; p < pieces_.size(); ++p) {
        if (!instrumentRect(static_cast<int32_t>(p)).pointInside(where))
            continue;
        const int step = buttons.isRightButton() ? count - 1 : 1;
        // Shifts -1..n-1 to 0..n and steps modulo n+1. With 3 instruments (count 4), a left click
        // on 2 gives (2+1+1)%4-1 = -1 (none); a right click on -1 gives (0+1+3)%4-1 = 2, the last
        // instrument.
        choice_[p] = (choice_[p] + 1 + step) % count - 1;
        invalid();
        break;
    }
    return kMouseEventHandled;
}

void CKitImportDialog::finish(bool import)
{
    // Copies are taken first because close() clears finished_ and frame_.
    Finished finished = finished_;
    CFrame* frame = frame_;
    // Import keeps the dialog open so it can show the write progress; only Cancel closes it here.
    if (!import)
        close();
    if (finished && frame != nullptr)
        frame->doAfterEventProcessing([finished, import] { finished(import); });
}

int32_t CKitImportDialog::onKeyDown(const VstKeyCode& key, CFrame* frame)
{
    // Only Escape while idle is handled; -1 passes every other key on.
    if (key.virt != VKEY_ESCAPE || progress_ >= 0.0)
        return -1;
    finish(false);
    return 1;
}

int32_t CKitImportDialog::onKeyUp(const VstKeyCode& key, CFrame* frame)
{
    // Key releases are never consumed.
    return -1;
}

// --- CTextButton

CTextButton::CTextButton(const CRect& size, std::string text, std::function<void()> pressed)
    : CView(size), text_(std::move(text)), pressed_(std::move(pressed))
{}

void CTextButton::setText(const std::string& text)
{
    text_ = text;
    invalid();
}

void CTextButton::draw(CDrawContext* context)
{
    context->drawFramedBox(getViewSize(), kCell, kFrameLine);
    context->setFont(CFontDesc());
    context->setFontColor(kText);
    context->drawString(text_.c_str(), getViewSize(), kCenterText);
    setDirty(false);
}

CMouseEventResult CTextButton::onMouseDown(CPoint& where, const CButtonState& buttons)
{
    // Claiming only left presses makes the following mouse-up come to this view.
    return buttons.isLeftButton() ? kMouseEventHandled : kMouseEventNotHandled;
}

CMouseEventResult CTextButton::onMouseUp(CPoint& where, const CButtonState& buttons)
{
    // The action fires only when the release is still inside the button, and it runs after event
    // processing ends.
    if (getViewSize().pointInside(where) && pressed_) {
        if (CFrame* frame = getFrame())
            frame->doAfterEventProcessing(pressed_);
    }
    return kMouseEventHandled;
}

// --- CGuiKitImporter

namespace {

// The kit page takes a dropped folder or archive.
class KitDropTarget final : public IDropTarget
{
public:
    explicit KitDropTarget(std::function<bool(const std::string&)> take) : take_(std::move(take)) {}
    DragOperation onDragEnter(DragEventData data) override { return operation(data); }
    DragOperation onDragMove(DragEventData data) override { return operation(data); }
    void onDragLeave(DragEventData) override {}
    bool onDrop(DragEventData data) override
    {
        const std::string path = firstPath(data.drag);
        // A drop counts only when it carries a file path and take_ accepts it.
        return !path.empty() && take_(path);
    }

private:
    static std::string firstPath(IDataPackage* drag)
    {
        const void* buffer = nullptr;
        IDataPackage::Type type = IDataPackage::kError;
        if (drag == nullptr || drag->getCount() == 0)
            return {};
        const uint32_t size = drag->getData(0, buffer, type);
        if (type != IDataPackage::kFilePath || buffer == nullptr || size == 0)
            return {};
        const auto* text = static_cast<const char*>(buffer);
        // strnlen bounds the read to the package's size and drops a trailing NUL.
        return std::string(text, strnlen(text, size));
    }
    static DragOperation operation(DragEventData data)
    {
        // Copy is offered for any drag whose first item is a file path, whatever kind of file it
        // is.
        return firstPath(data.drag).empty() ? DragOperation::None : DragOperation::Copy;
    }
    std::function<bool(const std::string&)> take_;
};

}  // namespace

struct CGuiKitImporter::Job
{
    enum class Stage
    {
        Reading,
        Writing,
    };
    // stage, ok, error, plan and result are plain fields: the worker writes them and the GUI reads
    // them only after its acquire load of done.
    Stage stage = Stage::Reading;
    std::string path;
    // The worker writes progress while writing; the destructor sets cancel, which runImport
    // receives.
    std::atomic<double> progress{0.0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    bool ok = false;
    std::string error;
#if defined(BF_HAVE_KIT_IMPORT)
    kitimport::ImportPlan plan;
    kitimport::ImportResult result;
#endif
    std::thread worker;
};

CGuiKitImporter::CGuiKitImporter(CFrame* frame, CViewContainer* kitPage, std::string kitFolder)
    : frame_(frame), kitPage_(kitPage), kitFolder_(std::move(kitFolder))
{
    notice_ = owned(new CPopupNotice());
    std::weak_ptr<bool> alive = alive_;
    if (kitPage_ != nullptr) {
        button_ = owned(new CTextButton(
            CRect(kButtonLeft, kButtonTop, kButtonLeft + kButtonWidth, kButtonTop + kButtonHeight),
            uiText(TextId::ImportKitButton, language_), [this, alive] {
                if (!alive.expired())
                    chooseAndImport();
            }));
        // The extra reference goes to the page on addView; if addView fails, it is dropped again.
        button_->remember();
        if (!kitPage_->addView(button_.get()))
            button_->forget();
        dropTarget_ = owned<IDropTarget>(new KitDropTarget(
            [this, alive](const std::string& p) { return !alive.expired() && importPath(p); }));
        kitPage_->setDropTarget(dropTarget_);
    }
}

CGuiKitImporter::~CGuiKitImporter()
{
    // Resetting alive_ first makes any timer, button or dialog callback that still fires return at
    // once.
    alive_.reset();
    if (timer_)
        timer_->stop();
    if (job_) {
        // Cancels the worker and then blocks until it returns, so the worker never outlives the
        // importer.
        job_->cancel = true;
        if (job_->worker.joinable())
            job_->worker.join();
    }
    // close() clears the dialog's callback, so no result arrives after this point.
    if (dialog_)
        dialog_->close();
    notice_->dismiss();
    if (kitPage_ != nullptr) {
        // The drop target and button are removed only if the page still holds these ones.
        if (kitPage_->getDropTarget() == dropTarget_)
            kitPage_->setDropTarget(nullptr);
        if (button_ && button_->getParentView() == kitPage_)
            kitPage_->removeView(button_.get(), true);
    }
}

void CGuiKitImporter::setLanguage(int32_t language)
{
    language_ = language;
    if (button_)
        button_->setText(uiText(TextId::ImportKitButton, language_));
}

void CGuiKitImporter::showNotice(const std::string& text)
{
    if (frame_ && frame_->isOpen())
        notice_->show(frame_.get(), text);
}

bool CGuiKitImporter::chooseAndImport()
{
    if (!frame_ || !frame_->isOpen())
        return false;
    // A folder chooser: a kit is a folder; an archive is chosen as a file by switching the
    // chooser's filter, or dropped on the page.
    SharedPointer<CNewFileSelector> selector =
        owned(CNewFileSelector::create(frame_.get(), CNewFileSelector::kSelectFile));
    if (!selector)
        return false;
    selector->setTitle(uiText(TextId::ImportKitTitle, language_));
    selector->addFileExtension(
        CFileExtension(uiText(TextId::KitArchiveFilter, language_), "h2drumkit"));
    selector->addFileExtension(CFileExtension("drumkit.xml", "xml"));
    std::weak_ptr<bool> alive = alive_;
    return selector->run([this, alive](CNewFileSelector* chosen) {
        if (alive.expired() || chosen->getNumSelectedFiles() == 0)
            return;
        std::string path = chosen->getSelectedFile(0);
        // Choosing a kit's drumkit.xml imports its folder.
        const size_t slash = path.find_last_of("/\\");
        // Choosing "/kits/Rock/drumkit.xml" imports "/kits/Rock".
        if (slash != std::string::npos && path.substr(slash + 1) == "drumkit.xml")
            path.resize(slash);
        importPath(path);
    });
}

bool CGuiKitImporter::importPath(const std::string& path)
{
#if defined(BF_HAVE_KIT_IMPORT)
    // Only one import runs at a time; the importer also counts as busy while the review dialog is
    // up.
    if (job_ || (dialog_ && dialog_->isShown())) {
        showNotice(uiText(TextId::ImportBusy, language_));
        return false;
    }
    const size_t slash = path.find_last_of("/\\");
    // The notice names only the last path component.
    showNotice(uiText(TextId::ImportReading, language_,
                      slash == std::string::npos ? path : path.substr(slash + 1)));
    // The worker gets its own copy of the folder and never touches this object.
    const std::string kitFolder = kitFolder_;
    job_ = std::make_shared<Job>();
    job_->path = path;
    startWorker([kitFolder](Job& job) {
        job.ok = kitimport::prepareImport(job.path, kitFolder, job.plan, job.error);
    });
    return true;
#else
    showNotice(uiText(TextId::ImportUnavailable, language_));
    return false;
#endif
}

void CGuiKitImporter::startWorker(std::function<void(Job&)> work)
{
    // Resets done so the writing run isn't taken as finished before it starts.
    job_->done = false;
    std::shared_ptr<Job> job = job_;
    // The thread's shared_ptr keeps the Job alive; the release store pairs with poll's acquire
    // load.
    job->worker = std::thread([job, work] {
        work(*job);
        job->done.store(true, std::memory_order_release);
    });
    // The timer is created once and restarted for each worker run.
    if (!timer_) {
        std::weak_ptr<bool> alive = alive_;
        timer_ = owned(new CVSTGUITimer(
            [this, alive](CVSTGUITimer*) {
                if (!alive.expired())
                    poll();
            },
            30));
    }
    timer_->start(frame_.get());
}

void CGuiKitImporter::endJob()
{
    if (timer_)
        timer_->stop();
    // The worker is joined before the job is released.
    if (job_ && job_->worker.joinable())
        job_->worker.join();
    job_.reset();
}

void CGuiKitImporter::poll()
{
    if (!job_)
        return;
    // While the worker runs, only the writing stage shows progress; 0.456 is shown as 46.
    if (!job_->done.load(std::memory_order_acquire)) {
        if (job_->stage == Job::Stage::Writing && dialog_) {
            const double done = job_->progress.load();
            dialog_->setProgress(done,
                                 uiText(TextId::ImportProgress, language_,
                                        std::to_string(static_cast<int>(std::lround(done * 100)))));
        }
        return;
    }
#if defined(BF_HAVE_KIT_IMPORT)
    // The local copy keeps the job alive after endJob resets job_.
    std::shared_ptr<Job> job = job_;
    if (job->worker.joinable())
        job->worker.join();
    if (job->stage == Job::Stage::Reading) {
        if (!job->ok) {
            endJob();
            showNotice(uiText(TextId::KitNotImported, language_, job->error));
            return;
        }
        // After a successful read the timer stops, but job_ stays, carrying the plan into the
        // review.
        if (timer_)
            timer_->stop();
        notice_->dismiss();
        review();
        return;
    }
    endJob();
    if (dialog_)
        dialog_->close();
    dialog_ = nullptr;
    if (!job->ok) {
        showNotice(uiText(TextId::KitNotImported, language_, job->error));
        return;
    }
    // lastImported_ changes only on success; only the first warning is named.
    lastImported_ = job->result.path;
    if (!job->result.warnings.empty())
        showNotice(uiText(TextId::KitImportedLeftOut, language_, job->result.warnings.front()));
    else
        showNotice(uiText(TextId::KitImported, language_, job->result.name));
#endif
}

void CGuiKitImporter::review()
{
#if defined(BF_HAVE_KIT_IMPORT)
    std::vector<std::string> instruments;
    for (const auto& instrument : job_->plan.kit.instruments)
        instruments.push_back(instrument.name);
    CKitImportDialog::Words words{
        uiText(TextId::ImportKitTitleOf, language_, job_->plan.kit.name),
        uiText(TextId::ImportReviewHint, language_), uiText(TextId::ImportAction, language_),
        uiText(TextId::CancelAction, language_), uiText(TextId::NoInstrument, language_)};
    // The plan's choice is passed as-is; the dialog pads or cuts it to the piece count.
    dialog_ = owned(new CKitImportDialog(kitimport::importPieceNames(), std::move(instruments),
                                         job_->plan.choice, std::move(words)));
    std::weak_ptr<bool> alive = alive_;
    const bool shown = dialog_->show(frame_.get(), [this, alive](bool import) {
        // The job may already have ended, for example by a second cancel.
        if (alive.expired() || !job_)
            return;
        if (!import) {
            endJob();
            dialog_ = nullptr;
            return;
        }
        // The plan stays with the job; the worker writes with the reviewed choice.
        job_->plan.choice = dialog_->choice();
        job_->stage = Job::Stage::Writing;
        job_->progress = 0.0;
        dialog_->setProgress(0.0, uiText(TextId::ImportProgress, language_, "0"));
        const std::string kitFolder = kitFolder_;
        // The reading thread was joined in poll, so the Job's worker can take a new thread.
        startWorker([kitFolder](Job& job) {
            kitimport::ImportOptions options;
            options.kitFolder = kitFolder;
            // The progress callback and the cancel pointer refer to the job, which the worker's
            // shared_ptr keeps alive.
            options.progress = [&job](double done) { job.progress = done; };
            options.cancel = &job.cancel;
            job.ok = kitimport::runImport(job.plan, options, job.result, job.error);
        });
    });
    // If the dialog can't be shown (another modal view is up), the read plan is dropped and the
    // user is told the importer is busy.
    if (!shown) {
        endJob();
        dialog_ = nullptr;
        showNotice(uiText(TextId::ImportBusy, language_));
    }
#endif
}

}  // namespace bf
