// Telling a missing help file from one that exists but cannot be shown.
#include "find_help_file.h"

#include <cstring>

#include "report_error.h"

int OpenErrorId(const OFSTRUCT* lpof) {
    switch (lpof->nErrCode) {
    case OF_ERR_FILE_NOT_FOUND:
    case OF_ERR_PATH_NOT_FOUND:
    case OF_ERR_NAME_TOO_LONG: return IDS_NOTFOUND;
    case OF_ERR_IS_FOLDER: return IDS_ISFOLDER;
    case OF_ERR_NOT_A_FILE: return IDS_NOTAFILE;
    default: return IDS_NOREAD;
    }
}

// 0 for the caller to return, with the reason in *pidError.
static int Refuse(int* pidError, int idError) {
    *pidError = idError;
    return 0;
}

int FindHelpFile(LPCSTR lpszName, LPOFSTRUCT lpof, int* pidError) {
    if (OpenFile(lpszName, lpof, OF_EXIST) != HFILE_ERROR) return 1;
    return Refuse(pidError, OpenErrorId(lpof));
}

int CheckHelpText(LPOFSTRUCT lpof, int* pidError) {
    HFILE hFile = OpenFile(NULL, lpof, OF_REOPEN | OF_READ);
    if (hFile == HFILE_ERROR) return Refuse(pidError, OpenErrorId(lpof));
    static char rgbChunk[65536];   // the file read through in pieces of this size
    bool fAnyByte = false;
    int idError = 0;
    UINT cb;
    while (idError == 0 && (cb = _lread(hFile, rgbChunk, sizeof rgbChunk)) != 0) {
        if (cb == static_cast<UINT>(-1)) idError = IDS_NOREAD;
        else if (memchr(rgbChunk, '\0', cb)) idError = IDS_NOTTEXT;
        fAnyByte = true;
    }
    _lclose(hFile);
    if (idError == 0 && !fAnyByte) idError = IDS_EMPTYFILE;
    return idError == 0 ? 1 : Refuse(pidError, idError);
}
