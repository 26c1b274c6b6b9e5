// What a MERGE section must make of WIN.INI, worked out on whole strings from the
// rules a merge follows, apart from the merge's own code: the merge fuzzer holds
// every merge to it. It knows nothing of streams, runs of lines or the order in
// which the merge reads; it takes the old file's bytes and the section's lines
// and gives the new file's bytes, or says that the merge must refuse.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MergeExpected {
    bool fRefused = true;  // the merge must end the run and leave WIN.INI as it was
    std::string ini;       // otherwise WIN.INI's bytes after it (and WIN.BAK is the old bytes)
};

// A script text expanded as the installer expands every text, or nothing when
// the expansion fails.
using ExpandText = std::function<std::optional<std::string>(const std::string&)>;
// Whether a path, expanded, names the WIN.INI the old bytes are read from.
using NamesTheFile = std::function<bool(const std::string&)>;

// lines: the section's stored lines in order (comments included, no line ends);
// oldIni: WIN.INI's bytes before the merge.
MergeExpected ExpectedMerge(const std::vector<std::string>& lines, const std::string& oldIni, const ExpandText& expand,
                            const NamesTheFile& namesTheFile);
