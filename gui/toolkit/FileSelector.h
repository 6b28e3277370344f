#pragma once
// CNewFileSelector: the system's file chooser (open, save or folder), run modally or ending
// asynchronously with a message to a delegate. On Linux the chooser is zenity or kdialog,
// started as a separate process.
//
// Thread: MT only.
#include "gui/toolkit/Base.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bf {

class CFrame;

// One filter entry: a description shown to the user and an extension without the dot.
class CFileExtension
{
public:
    CFileExtension(std::string description, std::string extension, std::string mimeType = {})
        : description_(std::move(description)),
          extension_(std::move(extension)),
          mimeType_(std::move(mimeType))
    {}
    const std::string& getDescription() const { return description_; }
    const std::string& getExtension() const { return extension_; }
    const std::string& getMimeType() const { return mimeType_; }
    bool operator==(const CFileExtension& o) const
    {
        return description_ == o.description_ && extension_ == o.extension_ &&
               mimeType_ == o.mimeType_;
    }

private:
    std::string description_;
    std::string extension_;
    std::string mimeType_;
};

// Everything a backend needs to show a chooser.
struct FileSelectorRequest
{
    enum Style
    {
        kSelectFile = 0,
        kSelectSaveFile,
        kSelectDirectory,
    };
    Style style = kSelectFile;
    std::string title;
    std::string initialDirectory;
    std::string defaultSaveName;
    std::vector<CFileExtension> extensions;
    std::string defaultExtension;  // without the dot; empty for none
    bool allowMultiple = false;
};

class CNewFileSelector : public CBaseObject
{
public:
    using Style = FileSelectorRequest::Style;
    static constexpr Style kSelectFile = FileSelectorRequest::kSelectFile;
    static constexpr Style kSelectSaveFile = FileSelectorRequest::kSelectSaveFile;
    static constexpr Style kSelectDirectory = FileSelectorRequest::kSelectDirectory;

    // The message a delegate receives (notify) when an asynchronous run ends.
    // One object: compare by address or by text ("CNewFileSelector Select End Message").
    static const IdStringPtr kSelectEndMessage;

    // A selector for an open frame; null when the frame is null or not open.
    static CNewFileSelector* create(CFrame* parent, Style style = kSelectFile);

    void setTitle(const std::string& title) { request_.title = title; }
    void setInitialDirectory(const std::string& path) { request_.initialDirectory = path; }
    void setDefaultSaveName(const std::string& name) { request_.defaultSaveName = name; }
    void addFileExtension(const CFileExtension& extension);
    // Also adds the extension to the list when it is not there yet.
    void setDefaultExtension(const CFileExtension& extension);
    void setAllowMultiFileSelection(bool state) { request_.allowMultiple = state; }
    const FileSelectorRequest& request() const { return request_; }

    // Shows the chooser and returns when it closes: true when files were chosen.
    bool runModal();
    // Shows the chooser and returns at once; `delegate` (kept alive until then) is notified
    // with kSelectEndMessage when it closes. False when it could not be shown.
    bool run(CBaseObject* delegate);
    bool run(std::function<void(CNewFileSelector*)> callback);

    uint32_t getNumSelectedFiles() const { return static_cast<uint32_t>(selected_.size()); }
    // The chosen path, or null for a bad index.
    const char* getSelectedFile(uint32_t index) const;

private:
    CNewFileSelector(CFrame* frame, Style style);
    ~CNewFileSelector() override;

    SharedPointer<CFrame> frame_;
    FileSelectorRequest request_;
    std::vector<std::string> selected_;
};

}  // namespace bf
