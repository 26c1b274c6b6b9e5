/*
 * Copies a text in one pass, dropping marks and noting the first.
 */
#include "mnemonic.h"

#include "text_common.h"

namespace win {

MnemonicText ParseMnemonic(const char* text) {
    MnemonicText m;
    for (const char* p = text; *p; p++) {
        // Without the p[1] test, a trailing "&" would carry the loop past the null.
        if (*p == '&' && p[1]) {
            p++;
            if (*p != '&' && m.iMark < 0) {
                m.iMark = static_cast<int>(m.shown.size());
                m.key = common::ToUpperAscii(static_cast<unsigned char>(*p));
            }
        }
        m.shown += *p;
    }
    return m;
}

}  // namespace win
