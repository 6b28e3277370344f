#pragma once
// The Windows and GDI+ headers, included the same way by every file of this backend.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// GDI+ after windows.h, which it needs.
#include <objidl.h>
#include <shlwapi.h>
// clang-format off
#include <gdiplus.h>
// clang-format on
