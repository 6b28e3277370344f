/*
 * Collects the chooser's settings in a FileSelectorRequest and hands it to the frame's platform
 * backend, which reports the chosen paths through a callback that fills selected_. runModal passes
 * true as the modal flag and reads selected_ once the backend call returns. The two run overloads
 * return at once and report the end later; the delegate form wraps notify with kSelectEndMessage
 * into the callback form. Every run first clears the previous selection, so getSelectedFile only
 * reflects the latest run.
 */
#include "gui/toolkit/FileSelector.h"

#include "gui/toolkit/Frame.h"
#include "gui/toolkit/platform/PlatformFrame.h"

#include <algorithm>

namespace bf {

const IdStringPtr CNewFileSelector::kSelectEndMessage = "CNewFileSelector Select End Message";

CNewFileSelector* CNewFileSelector::create(CFrame* parent, Style style)
{
    // Both run paths need the frame's platform backend, so a selector is never made for a frame
    // without one.
    if (parent == nullptr || !parent->isOpen())
        return nullptr;
    return new CNewFileSelector(parent, style);
}

CNewFileSelector::CNewFileSelector(CFrame* frame, Style style) : frame_(frame)
{
    request_.style = style;
}

CNewFileSelector::~CNewFileSelector() = default;

void CNewFileSelector::addFileExtension(const CFileExtension& extension)
{
    // An entry equal in all three fields to one already listed is dropped, and the first-added
    // order is kept.
    if (std::find(request_.extensions.begin(), request_.extensions.end(), extension) ==
        request_.extensions.end())
        request_.extensions.push_back(extension);
}

void CNewFileSelector::setDefaultExtension(const CFileExtension& extension)
{
    addFileExtension(extension);
    request_.defaultExtension = extension.getExtension();
}

bool CNewFileSelector::runModal()
{
    IPlatformFrame* platform = frame_ ? frame_->getPlatformFrame() : nullptr;
    if (platform == nullptr)
        return false;
    selected_.clear();
    // Holds a reference to the selector for the length of the modal run.
    SharedPointer<CNewFileSelector> keep(this);
    const bool shown = platform->runFileSelector(
        request_, true, [this](std::vector<std::string> paths) { selected_ = std::move(paths); });
    // True only when the backend showed the chooser and reported at least one path before
    // returning.
    return shown && !selected_.empty();
}

bool CNewFileSelector::run(CBaseObject* delegate)
{
    if (delegate == nullptr)
        return false;
    // The lambda's copy of this pointer holds a reference to the delegate for as long as the
    // callback exists.
    SharedPointer<CBaseObject> target(delegate);
    return run(
        [target](CNewFileSelector* selector) { target->notify(selector, kSelectEndMessage); });
}

bool CNewFileSelector::run(std::function<void(CNewFileSelector*)> callback)
{
    IPlatformFrame* platform = frame_ ? frame_->getPlatformFrame() : nullptr;
    if (platform == nullptr || !callback)
        return false;
    selected_.clear();
    // The selector stays alive until its end has been reported.
    SharedPointer<CNewFileSelector> self(this);
    return platform->runFileSelector(request_, false,
                                     [self, callback](std::vector<std::string> paths) {
                                         // selected_ is filled before the callback runs, so the
                                         // callback can read the paths through getSelectedFile.
                                         self->selected_ = std::move(paths);
                                         callback(self.get());
                                     });
}

const char* CNewFileSelector::getSelectedFile(uint32_t index) const
{
    // With two paths, index 2 gives null; the returned pointer stays valid until selected_
    // changes, at the latest when the next run clears it.
    return index < selected_.size() ? selected_[index].c_str() : nullptr;
}

}  // namespace bf
