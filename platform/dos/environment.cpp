// The DOS environment of the session: what SET shows and changes, PATH and
// PROMPT among it. It is kept apart from the host's own environment, whose PATH
// names host folders: a DOS PATH names DOS ones. It travels as the drive table
// does: down to a child interpreter as DOSENV_<NAME> entries of the host
// environment, back with the session report, so a SET holds for the rest of an
// install run.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "dos_internal.h"
#include "text_common.h"

extern char** environ;

namespace dos {

// ---- Module state ------------------------------------------------------------------

static std::vector<std::pair<std::string, std::string>> rgEnv;  // name (upper case), value; in the order made
static bool fEnvRead;                                            // rgEnv has been read from the host environment

static const char kEnvPrefix[] = "DOSENV_";
static const size_t cchEnvPrefix = sizeof kEnvPrefix - 1;

// The bytes an entry takes in a DOS environment block: "NAME=value" and its zero.
static size_t EntrySize(const std::string& name, const std::string& value) {
    return name.size() + value.size() + 2;
}

static size_t EnvironmentSize() {
    size_t cb = 0;
    for (const auto& [name, value] : rgEnv) cb += EntrySize(name, value);
    return cb;
}

// A name is anything but "=" and control characters; a value holds no line end
// (a DOS line cannot type one, and the session report is made of lines).
static bool IsGoodName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == '=') return false;
    return true;
}

static bool IsGoodValue(const std::string& value) {
    return value.find_first_of("\r\n") == std::string::npos;
}

static void EnsureRead() {
    if (!fEnvRead) ReadEnvironment();
}

const char* EnvValue(const std::string& name) {
    EnsureRead();
    for (const auto& [n, value] : rgEnv)
        if (n == name) return value.c_str();
    return nullptr;
}

bool SetEnvValue(const std::string& name, const std::string& value) {
    EnsureRead();
    if (!IsGoodName(name) || !IsGoodValue(value)) return false;
    size_t cbOld = 0;
    auto it = rgEnv.begin();
    for (; it != rgEnv.end(); ++it)
        if (it->first == name) break;
    if (it != rgEnv.end()) cbOld = EntrySize(it->first, it->second);
    if (value.empty()) {
        if (it != rgEnv.end()) rgEnv.erase(it);
        return true;
    }
    if (EnvironmentSize() - cbOld + EntrySize(name, value) > kEnvironmentSpace) return false;
    if (it != rgEnv.end())
        it->second = value;
    else
        rgEnv.emplace_back(name, value);
    return true;
}

const std::vector<std::pair<std::string, std::string>>& EnvEntries() {
    EnsureRead();
    return rgEnv;
}

// The names the DOS layer keeps for itself in the host environment: a DOS
// variable of such a name never reaches a program as that host variable.
static bool IsLayerName(const std::string& name) {
    for (const char* szPrefix : {"DOSDRIVE_", "DOSCURDIR_", kEnvPrefix})
        if (name.compare(0, std::strlen(szPrefix), szPrefix) == 0) return true;
    return name == "DOSCURDRIVE" || name == "DOSSESSIONFD";
}

void ReadEnvironment() {
    rgEnv.clear();
    fEnvRead = true;
    for (char** pp = environ; pp && *pp; pp++) {
        if (std::strncmp(*pp, kEnvPrefix, cchEnvPrefix) != 0) continue;
        const char* szName = *pp + cchEnvPrefix;
        const char* szEq = std::strchr(szName, '=');
        if (!szEq) continue;
        std::string name(szName, szEq);
        for (char& ch : name) ch = common::ToUpperAscii(ch);
        SetEnvValue(name, szEq + 1);
    }
}

// Every DOSENV_ entry of the host environment is replaced by the table's.
void ExportEnvironment() {
    EnsureRead();
    std::vector<std::string> stale;
    for (char** pp = environ; pp && *pp; pp++) {
        if (std::strncmp(*pp, kEnvPrefix, cchEnvPrefix) != 0) continue;
        const char* szEq = std::strchr(*pp, '=');
        if (szEq) stale.emplace_back(static_cast<const char*>(*pp), szEq);
    }
    for (const std::string& name : stale) unsetenv(name.c_str());
    for (const auto& [name, value] : rgEnv) setenv((kEnvPrefix + name).c_str(), value.c_str(), 1);
}

// A program of the host sees each DOS variable as a variable of its own, but
// for PATH, which it needs to find the host's programs, and the layer's names.
void ExportEnvironmentToProgram() {
    EnsureRead();
    for (const auto& [name, value] : rgEnv)
        if (name != "PATH" && !IsLayerName(name)) setenv(name.c_str(), value.c_str(), 1);
}

std::string EnvironmentSessionText() {
    EnsureRead();
    std::string text;
    for (const auto& [name, value] : rgEnv) text += kEnvPrefix + name + "=" + value + "\n";
    return text;
}

void TakeEnvironmentSessionLine(const char* szLine) {
    if (std::strncmp(szLine, kEnvPrefix, cchEnvPrefix) != 0) return;
    const char* szName = szLine + cchEnvPrefix;
    const char* szEq = std::strchr(szName, '=');
    if (szEq) SetEnvValue(std::string(szName, szEq), szEq + 1);
}

void ClearEnvironment() {
    rgEnv.clear();
    fEnvRead = true;
}

}  // namespace dos
