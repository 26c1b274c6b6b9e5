// The window-system layer as programs see it. It lies with the window library,
// the one that brings the kernel and the graphics with it.
//
// Results, as the platform's calls give them: a handle, or 0 (NULL) on failure;
// TRUE or FALSE; a count, a length or a size, with 0 or the platform's own mark
// (HFILE_ERROR, -1, LB_ERR) where it says so; each declaration tells which. A
// failure's reason is kept where the platform keeps it (the open-file record's
// nErrCode), never in the result. The layer's internals behind this surface
// (namespace win, the instances) are ordinary C++ and answer bool.
#pragma once

#include "../win_types.h"
#include "../kernel/kernel.h"
#include "../gdi/gdi.h"
#include "user.h"
