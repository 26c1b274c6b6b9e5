// DOS wildcards, the one matcher COPY, DEL and REN share.
//
// A name is split at its last dot into a name part and an extension part, and
// each part of the pattern is matched against the same part of the name, case
// ignored: "*" takes the rest of its part (what follows it in the part is not
// looked at), "?" one character, or none at the end of the part. A pattern
// without a dot has an empty extension part, so "*" is "*." (names without an
// extension) and "*.*" is every name.
#pragma once

#include <string>

namespace command {

// The pattern holds "*" or "?".
bool HasWildcards(const std::string& s);
// The name matches the pattern.
bool MatchesPattern(const std::string& pattern, const std::string& name);
// The name a template makes of a name, part by part: "?" keeps the name's
// character at that place, "*" the rest of the part, anything else is taken as
// written ("*.BAK" of "READ.ME" is "READ.BAK", "?X*" of "ABCD" is "AXCD").
std::string ApplyTemplate(const std::string& templ, const std::string& name);

}  // namespace command
