// The window-system layer as programs see it.
#pragma once

#include "win_types.h"
#include "kernel/kernel.h"
#include "gdi/gdi.h"
#include "user/user.h"
