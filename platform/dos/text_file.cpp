// DOS text-mode streams over host files. The host has only binary files, so the
// translation the DOS run-time did (CR LF <-> LF, Ctrl-Z as the end) is done here.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "dos.h"
#include "dos_internal.h"

struct DOSFILE {
    FILE* pf;
    bool fAtCtrlZ;  // a Ctrl-Z was read: the text ends there
    bool fWriteError;
};

DOSFILE* DosOpen(const char* szPath, const char* szMode) {
    const char* szHostMode = nullptr;
    if (std::strcmp(szMode, "r") == 0) szHostMode = "rb";
    else if (std::strcmp(szMode, "r+") == 0) szHostMode = "r+b";
    else if (std::strcmp(szMode, "w") == 0) szHostMode = "wb";
    if (!szHostMode) return nullptr;
    char szHost[4096];
    if (!dos::MapPath(szPath, szHost, sizeof szHost)) return nullptr;
    // A read-only file is not opened for writing, whoever asks (the DOS attribute).
    struct stat st;
    if (szMode[0] != 'r' || szMode[1] == '+')
        if (stat(szHost, &st) == 0 && !(st.st_mode & 0222)) return nullptr;
    FILE* pf = std::fopen(szHost, szHostMode);
    if (!pf) return nullptr;
    // A folder is no file to DOS, in any mode (the host would read it as empty).
    if (fstat(fileno(pf), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(pf);
        return nullptr;
    }
    return new DOSFILE{pf, false, false};
}

char* DosGets(char* szBuf, int cb, DOSFILE* pf) {
    if (cb < 2 || pf->fAtCtrlZ) return nullptr;
    int cch = 0;
    while (cch < cb - 1) {
        int ch = getc_unlocked(pf->pf);  // one stream, one thread: no locking per character
        if (ch == EOF) break;
        if (ch == 26) {
            pf->fAtCtrlZ = true;
            break;
        }
        if (ch == '\r') {
            int chNext = getc_unlocked(pf->pf);
            if (chNext == '\n') {
                ch = '\n';
            } else if (chNext != EOF) {
                std::ungetc(chNext, pf->pf);
            }
        }
        szBuf[cch++] = static_cast<char>(ch);
        if (ch == '\n') break;
    }
    if (cch == 0) return nullptr;
    szBuf[cch] = '\0';
    return szBuf;
}

int DosPuts(const char* sz, DOSFILE* pf) {
    if (dos::InjectedFailure("write")) pf->fWriteError = true;
    // Runs without a line feed go out whole; each line feed becomes CR LF.
    for (const char* p = sz; *p;) {
        size_t cch = std::strcspn(p, "\n");
        if (cch && std::fwrite(p, 1, cch, pf->pf) != cch) pf->fWriteError = true;
        p += cch;
        if (*p == '\n') {
            if (std::fwrite("\r\n", 1, 2, pf->pf) != 2) pf->fWriteError = true;
            p++;
        }
    }
    return pf->fWriteError ? -1 : 0;
}

long DosTell(DOSFILE* pf) {
    return std::ftell(pf->pf);
}

int DosSeek(DOSFILE* pf, long lPos) {
    pf->fAtCtrlZ = false;
    return std::fseek(pf->pf, lPos, SEEK_SET) == 0 ? 0 : -1;
}

int DosTruncate(DOSFILE* pf) {
    if (std::fflush(pf->pf) != 0) return -1;
    return ftruncate(fileno(pf->pf), std::ftell(pf->pf)) == 0 ? 0 : -1;
}

int DosCommit(DOSFILE* pf) {
    if (dos::InjectedFailure("commit")) return -1;
    if (std::fflush(pf->pf) != 0) return -1;
    return fsync(fileno(pf->pf)) == 0 ? 0 : -1;
}

int DosClose(DOSFILE* pf) {
    bool fOk = !pf->fWriteError;
    if (std::fclose(pf->pf) != 0) fOk = false;
    delete pf;
    return fOk ? 0 : -1;
}
