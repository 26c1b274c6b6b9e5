// The viewer's resources: the menu and icon QuillHlp and the string table.
#pragma once

#include "windows.h"

extern const RESOURCETABLE ViewerResources;

// Registers the resources for this instance; start-up does it before anything loads them.
void RegisterViewerResources(HINSTANCE hInstance);
