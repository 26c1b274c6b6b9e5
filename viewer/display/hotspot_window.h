// The hotspot window: the hidden child of the main window (class "sensor") that
// owns the hotspot table of the topic on display, highlights its hotspots,
// animates the frame of the selected one and follows them.
#pragma once

#include <cstdint>

#include "windows.h"

#define MAXSPOTS 25          // hotspot table entries of one topic; later hotspots are not recorded
#define CCHLABELWORDS 60     // a word joins the label while label and word are at most this long
#define CCHSPOTLABEL 61      // longest label: CCHLABELWORDS and the blank before the last word
#define IDSPOTTIMER 1        // the frame animation's timer
#define SPOTTICK 250         // milliseconds between two steps of the frame

#define FRAME_HIDE 0         // modes of DrawSpotFrame and UpdateSpotFrame
#define FRAME_SHOW 1
#define FRAME_ADVANCE 2

// A hotspot's area in client coordinates of the main window.
struct SPOTRECT {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

// An entry's top and bottom as rows of the topic itself (at scroll position 0),
// not held to 16 bits as its area is: where Tab finds a hotspot that lies far
// out of view in a long topic.
struct SPOTROWS {
    int32_t top;
    int32_t bottom;
};

extern SPOTRECT rcSpot[MAXSPOTS];                      // the hotspot areas; left <= x < right, top <= y < bottom
extern SPOTROWS rowsSpot[MAXSPOTS];                    // the same areas' rows in the topic
extern char szSpotLabel[MAXSPOTS][CCHSPOTLABEL + 1];   // their labels; empty for a wrapped hotspot's second part
extern uint16_t nSpots;                                // entries in use; the entry being built is nSpots itself
extern int16_t xSpotLeft;                              // the layout's left margin, from SM_RESET
extern int16_t xSpotRight;                             // the layout's right margin, from SM_RESET
extern int16_t iAntsPhase;                             // horizontal phase 0..7 of the frame pattern; -1 when no frame is drawn
extern bool fShiftDown;                                // the Shift key is down
extern uint16_t idSpotTimer;                           // what the last SetTimer returned; 0 before the first

// The window procedure of the class "sensor".
LRESULT CALLBACK SensorWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Sends the hotspot window a message of the layout (SM_BEGINSPOT, SM_ADDTEXT,
// SM_ENDSPOT) about the pen at (x, y) in client coordinates: lParam carries the
// point held to 16 bits (PenPoint), and the window takes the pen's row, which
// a long topic carries past that range, from the call itself.
void SendSpotMessage(UINT msg, WPARAM wParam, int x, int y);

// Follows the hotspot that holds the point: shows the first topic whose title
// equals its label.
void FollowSpot(POINT pt);
// Inverts every hotspot and shows the selected one's frame.
void ShowSpots(HDC hdc);
// Hides, shows or advances (FRAME_HIDE, FRAME_SHOW, FRAME_ADVANCE) entry i's frame.
void DrawSpotFrame(HDC hdc, uint16_t i, int mode);
// DrawSpotFrame for iSpotSel outside a paint, leaving out what is about to be repainted.
void UpdateSpotFrame(int mode);

// Appends a word to a label (CCHSPOTLABEL + 1 bytes) with one blank before it,
// while label and word are at most CCHLABELWORDS characters: 1, or 0 when the
// word did not fit (the label is left as it was).
int AddLabelWord(char* szLabel, LPCSTR lpszWord);
// The first topic whose title equals the label exactly, or -1.
int16_t TopicTitled(LPCSTR lpszLabel);

// Returns the hotspot table and its state to program start.
void ResetHotspotWindow();
