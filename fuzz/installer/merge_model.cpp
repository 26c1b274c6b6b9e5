#include "merge_model.h"

#include <cstddef>

namespace {

constexpr size_t kLineRoom = 79;  // a used script line, and its expansion
constexpr int kMostEraseLines = 5;

// One line of WIN.INI as text mode gives it: its characters and whether a line
// end followed (only the file's last line may lack one).
struct Line {
    std::string text;
    bool fEnd;
};

char UpperOf(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch; }
char LowerOf(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

std::string Upper(std::string s) {
    for (char& ch : s) ch = UpperOf(ch);
    return s;
}
std::string Lower(std::string s) {
    for (char& ch : s) ch = LowerOf(ch);
    return s;
}

bool IsOneOf(char ch, const std::string& set) { return set.find(ch) != std::string::npos; }

// The first run of characters not in delims, after any that are; "" when there is none.
std::string FirstToken(const std::string& s, const std::string& delims) {
    size_t b = 0;
    while (b < s.size() && IsOneOf(s[b], delims)) b++;
    size_t e = b;
    while (e < s.size() && !IsOneOf(s[e], delims)) e++;
    return s.substr(b, e - b);
}

// A script line's kind: its first token at ":" and line feeds, upper-cased.
std::string KindOf(const std::string& line) { return Upper(FirstToken(line, "\n:")); }

std::string AfterColon(const std::string& line) {
    size_t i = line.find(':');
    return i == std::string::npos ? "" : line.substr(i + 1);
}

// Text mode: a Ctrl-Z ends the file, CR LF is one line feed, a lone CR stays.
std::string ReadText(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; i++) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        text += bytes[i];
    }
    return text;
}

// Text mode: every line feed written goes to the disk as CR LF.
std::string WriteText(const std::string& text) {
    std::string bytes;
    for (char ch : text) {
        if (ch == '\n') bytes += '\r';
        bytes += ch;
    }
    return bytes;
}

std::vector<Line> SplitLines(const std::string& text) {
    std::vector<Line> lines;
    size_t b = 0;
    for (size_t e; (e = text.find('\n', b)) != std::string::npos; b = e + 1) lines.push_back({text.substr(b, e - b), true});
    if (b < text.size()) lines.push_back({text.substr(b), false});
    return lines;
}

// Every key of a WIN.INI line is taken from the line with its line end.
std::string WithEnd(const Line& l) { return l.fEnd ? l.text + "\n" : l.text; }

// The section key: leading "]" skipped, up to the next "]", upper-cased.
std::string SectionKey(const Line& l) {
    std::string s = WithEnd(l);
    size_t b = s.find_first_not_of(']');
    if (b == std::string::npos) return "";
    size_t e = s.find(']', b);
    return Upper(s.substr(b, e == std::string::npos ? std::string::npos : e - b));
}

// The entry key: the first token at blank, "=", tab and "]", upper-cased.
std::string EntryKey(const Line& l) { return Upper(FirstToken(WithEnd(l), std::string(" =\t]"))); }

bool EndsTheSection(const Line& l) {
    std::string key = EntryKey(l);
    return !key.empty() && key[0] == '[';
}

bool IsBlank(const Line& l) {
    if (!l.fEnd) return false;
    for (char ch : l.text)
        if (ch != ' ' && ch != '\t' && ch != '\r') return false;
    return true;
}

bool IsWinIniPath(const std::string& path) {
    size_t slash = path.rfind('\\');
    if (slash == std::string::npos || slash == 0) return false;
    return Upper(path.substr(slash + 1)) == "WIN.INI" && path.find('.') > slash;
}

}  // namespace

MergeExpected ExpectedMerge(const std::vector<std::string>& lines, const std::string& oldIni, const ExpandText& expand,
                            const NamesTheFile& namesTheFile) {
    const MergeExpected refused;
    // The path and the entry by their places; every other line that is used, and
    // those two whatever they begin with, within the room of a used line.
    if (lines.size() < 2) return refused;
    for (size_t i = 0; i < lines.size(); i++)
        if ((i < 2 || lines[i][0] != ';') && lines[i].size() > kLineRoom) return refused;

    // The ERASE block: comments skipped, the first other line ends it.
    std::vector<std::string> keys;
    int cEraseLines = 0;
    size_t iAdd = 2;
    for (; iAdd < lines.size(); iAdd++) {
        const std::string& line = lines[iAdd];
        if (line[0] == ';') continue;
        if (KindOf(line) != "ERASE") break;
        cEraseLines++;
        std::string key = FirstToken(AfterColon(line), " ]");
        if (!key.empty()) keys.push_back(Upper(key));
    }
    if (cEraseLines > kMostEraseLines) return refused;

    std::optional<std::string> path = expand(lines[0]), entry = expand(lines[1]);
    if (!path || !entry || !IsWinIniPath(*path) || !namesTheFile(*path)) return refused;
    std::vector<std::string> adds;
    for (size_t i = iAdd; i < lines.size(); i++) {
        if (lines[i][0] == ';' || KindOf(lines[i]) != "ADD") continue;
        std::optional<std::string> text = expand(AfterColon(lines[i]));
        if (!text) return refused;
        adds.push_back(*text);
    }

    auto erased = [&](const Line& l) {
        std::string key = SectionKey(l);
        for (const std::string& k : keys)
            if (key == k) return true;
        return false;
    };
    std::vector<Line> old = SplitLines(ReadText(oldIni));
    std::string out;
    auto put = [&](const Line& l) { out += WithEnd(l); };
    auto onALineOfItsOwn = [&] {
        if (!out.empty() && out.back() != '\n') out += '\n';
    };
    bool fExtensionsDone = false;
    for (size_t i = 0; i < old.size();) {
        if (erased(old[i])) {
            // Gone up to the next line with a "[" anywhere, which is taken anew.
            for (i++; i < old.size() && old[i].text.find('[') == std::string::npos;) i++;
            continue;
        }
        const Line& l = old[i++];
        put(l);
        if (fExtensionsDone || SectionKey(l) != "[EXTENSIONS") continue;
        // The first extensions section, up to a line whose entry key begins with
        // "[": without its QVW entries, and with the entry in place of the blank
        // line that ends it, or after its last line.
        fExtensionsDone = true;
        std::vector<Line> kept;
        for (; i < old.size() && !EndsTheSection(old[i]); i++)
            if (EntryKey(old[i]) != "QVW") kept.push_back(old[i]);
        if (!kept.empty() && IsBlank(kept.back())) kept.pop_back();
        for (const Line& l : kept) put(l);
        onALineOfItsOwn();
        out += Lower(*entry);
    }
    // The ADD texts never join a last line that has no line end; one line feed ends them.
    if (!adds.empty()) onALineOfItsOwn();
    for (const std::string& text : adds) out += text;
    out += '\n';
    return {false, WriteText(out)};
}
