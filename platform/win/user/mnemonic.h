// The "&" marks in the texts of menu items and message-box buttons, read the
// one way both draw and answer them: "&x" shows x underlined and makes its
// letter the mnemonic; "&&" shows one "&"; an "&" that ends the text shows
// itself. Only the first mark counts; the "&" of a later one is dropped and its
// character shown plainly.
#pragma once

#include <string>

namespace win {

struct MnemonicText {
    std::string shown;   // the text as drawn
    int iMark = -1;      // the underlined character of shown; -1 when there is none
    int key = 0;         // that character upper-cased (ASCII), 0..255; 0 when there is none
};

MnemonicText ParseMnemonic(const char* text);

}  // namespace win
