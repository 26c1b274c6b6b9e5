// DOS wildcards on name and extension parts (see wildcards.h).
#include "wildcards.h"

#include "text_common.h"

namespace command {

// The name part and the extension part, split at the last dot.
static void SplitParts(const std::string& s, std::string& base, std::string& ext) {
    size_t iDot = s.rfind('.');
    // "A.TXT.BAK" parts into "A.TXT" and "BAK". A name without a dot and one ending in a dot both
    // get an empty extension, which is why "*." matches "README".
    base = iDot == std::string::npos ? s : s.substr(0, iDot);
    ext = iDot == std::string::npos ? "" : s.substr(iDot + 1);
}

static bool SameLetter(char a, char b) {
    return common::ToUpperAscii(a) == common::ToUpperAscii(b);
}

// One index walks the name part and never goes back: "*" accepts whatever is left at once, so
// "A*B" takes "AXYZ".
static bool PartMatches(const std::string& pat, const std::string& part) {
    size_t i = 0;
    for (char ch : pat) {
        if (ch == '*') return true;
        if (ch == '?') {
            if (i < part.size()) i++;  // at the end of the part "?" matches nothing
            continue;
        }
        if (i >= part.size() || !SameLetter(ch, part[i])) return false;
        i++;
    }
    // With no "*" met, the whole part must be used up: "A?" leaves the C of "ABC" over and fails.
    return i == part.size();
}

// Template and part share one index, so a literal replaces the character at its place: "?X*" on
// "ABCD" gives "A", "X", then "CD" from index 2.
static std::string ApplyPart(const std::string& templ, const std::string& part) {
    std::string out;
    for (size_t i = 0; i < templ.size(); i++) {
        if (templ[i] == '*') {
            if (i < part.size()) out += part.substr(i);
            break;
        }
        if (templ[i] == '?') {
            if (i < part.size()) out += part[i];
        } else {
            out += templ[i];
        }
    }
    return out;
}

bool HasWildcards(const std::string& s) {
    return s.find_first_of("*?") != std::string::npos;
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
    std::string patBase, patExt, base, ext;
    SplitParts(pattern, patBase, patExt);
    SplitParts(name, base, ext);
    return PartMatches(patBase, base) && PartMatches(patExt, ext);
}

std::string ApplyTemplate(const std::string& templ, const std::string& name) {
    std::string tBase, tExt, base, ext;
    SplitParts(templ, tBase, tExt);
    SplitParts(name, base, ext);
    std::string outBase = ApplyPart(tBase, base), outExt = ApplyPart(tExt, ext);
    // An empty extension drops the dot too: "*" on "A.TXT" gives "A".
    return outExt.empty() ? outBase : outBase + "." + outExt;
}

}  // namespace command
