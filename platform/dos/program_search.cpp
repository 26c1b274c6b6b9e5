// The DOS program search, shared by command.com and the command runner: a
// command's first word is only ever a file found by DOS path through the drive
// table, never a host program found by the host's own rules.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dos_internal.h"
#include "text_common.h"

namespace dos {

// A program found under this DOS path: a batch file need only be readable, any
// other name must be a program of the host.
static bool IsProgramFile(const std::string& dosPath, bool fBatch, std::string& host, std::string* pDosPath) {
    char szHost[4096];
    struct stat st;
    if (!MapPath(dosPath.c_str(), szHost, sizeof szHost) || stat(szHost, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (access(szHost, fBatch ? R_OK : X_OK) != 0) return false;
    host = szHost;
    if (pDosPath) *pDosPath = dosPath;
    return true;
}

// The name in one folder (a DOS path ending in "\" or ":", or "" for the current
// directory): as written when it has an extension, else with each of DOS's in turn.
static bool FindIn(const std::string& folder, const std::string& name, bool fHasExtension, std::string& host,
                   std::string* pDosPath) {
    if (fHasExtension) {
        size_t iDot = name.rfind('.');
        std::string ext = name.substr(iDot + 1);
        for (char& ch : ext) ch = common::ToUpperAscii(ch);
        return IsProgramFile(folder + name, ext == "BAT", host, pDosPath);
    }
    for (const char* szExt : {".COM", ".EXE", ".BAT"})
        if (IsProgramFile(folder + name + szExt, szExt[1] == 'B', host, pDosPath)) return true;
    return IsProgramFile(folder + name, false, host, pDosPath);
}

bool SearchProgram(const std::string& word, std::string& host, std::string* pDosPath) {
    if (word.empty() || word.find_first_of("*?") != std::string::npos) return false;
    size_t iCut = word.find_last_of("\\/:");
    std::string folder = iCut == std::string::npos ? "" : word.substr(0, iCut + 1);
    std::string name = iCut == std::string::npos ? word : word.substr(iCut + 1);
    if (name.empty() || name == "." || name == "..") return false;
    bool fHasExtension = name.find('.') != std::string::npos;
    if (FindIn(folder, name, fHasExtension, host, pDosPath)) return true;
    // Only a bare name goes along the PATH, whose folders are DOS paths.
    if (!folder.empty()) return false;
    const char* szPath = EnvValue("PATH");
    std::string path = szPath ? szPath : "";
    for (size_t i = 0; i < path.size();) {
        size_t j = path.find(';', i);
        if (j == std::string::npos) j = path.size();
        std::string dir = path.substr(i, j - i);
        while (!dir.empty() && dir.back() == ' ') dir.pop_back();
        if (!dir.empty()) {
            if (dir.back() != '\\' && dir.back() != '/' && dir.back() != ':') dir += '\\';
            if (FindIn(dir, name, fHasExtension, host, pDosPath)) return true;
        }
        i = j + 1;
    }
    return false;
}

}  // namespace dos
