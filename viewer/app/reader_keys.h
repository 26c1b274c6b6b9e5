// Keys and mouse buttons that readers used to other help viewers and browsers
// expect, on top of the menu's own mnemonics and the keys of the main window.
// Back and forward go through the topics as a browser's buttons do:
//
//   Alt+Left, Backspace in a topic, the mouse's back button   back: the Previous command
//   Alt+Right, the mouse's forward button                      forward again through the
//                                                              topics back steps left; nothing
//                                                              when there are none, or once
//                                                              another topic has been shown
//   Ctrl+W, Ctrl+Q                                             Quit
//
// Previous and Quit are chosen exactly as the menu chooses them. The menu's
// Forward and Backward keep to the index order.
//
// and zoom: Ctrl+plus and Ctrl+minus change the whole window's scale by one
// step within 1x..4x, Ctrl+0 goes back to the scale of the start; the window
// keeps its size on the desktop and the topic reflows.
//
// Find and copy: Ctrl+F opens the find line, F3 and Shift+F3 find the next and
// the previous match (find_line.h); Ctrl+Shift+F opens the search of every
// topic, whose line then takes F3 and Shift+F3 (search_line.h), and Escape
// closes it wherever the keys are; Ctrl+C copies the selection, or the whole
// topic (copy_text.h).
//
// Backspace in the topic index stays the list box's key.
#pragma once

#include "windows.h"

// Called by the main window, the topic list box and the find line for WM_KEYDOWN,
// WM_SYSKEYDOWN, WM_CHAR and WM_XBUTTONDOWN before their own handling. 1 when
// the message was one of these and has been handled; 0 leaves it to the window
// as before.
int ReaderKey(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
