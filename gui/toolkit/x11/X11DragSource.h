#pragma once
// The XDND drag source of the X11 backend: offers the drag's files as text/uri-list (and their
// paths as plain text) to the window under the pointer, following the XDND protocol (version
// 5 and older). Over the frame's own window the drag is delivered to the frame's drop targets
// instead. Runs until the mouse button is released and returns the result.
// Thread: MT only.
#include "gui/toolkit/DragAndDrop.h"

#include <string>

namespace bf {

class X11Frame;

DragResult runXdndDrag(X11Frame& frame, IDataPackage* source);

// "file://" URIs, one per line with CR LF, for every file path of `source`, percent-encoded.
std::string uriListOf(IDataPackage* source);

}  // namespace bf
