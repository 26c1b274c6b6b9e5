// OpenFile and the folders it searches. The open-file record keeps the full
// path of the file found, so every later OF_REOPEN means the same file whatever
// the current folder has become.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel_internal.h"

namespace {

// ---- Module state ----------------------------------------------------------
// Absolute folders searched after the current one for a name without a folder; "" when unset.
std::string gProgramFolder;
std::string gDataFolder;

// OpenFile's answer for OF_EXIST and OF_DELETE: success, but not a descriptor.
constexpr HFILE kDoneNoHandle = 1;

WORD ErrorCodeOf(int error) {
    switch (error) {
    case ENOENT: return OF_ERR_FILE_NOT_FOUND;
    case ENOTDIR: return OF_ERR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return OF_ERR_TOO_MANY_OPEN;
    case EISDIR: return OF_ERR_IS_FOLDER;
    case ENXIO:
    case ENODEV: return OF_ERR_NOT_A_FILE;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return OF_ERR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT: return OF_ERR_DISK_FULL;
    case ENAMETOOLONG: return OF_ERR_NAME_TOO_LONG;
    default: return OF_ERR_GENERAL_FAILURE;
    }
}

// A missing file in a missing folder is "path not found", as the platform says it.
WORD NotFoundCode(const std::string& path) {
    struct stat st;
    std::string folder = win::FolderOf(path);
    return (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? OF_ERR_FILE_NOT_FOUND
                                                                    : OF_ERR_PATH_NOT_FOUND;
}

bool IsFolderThere(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileThere(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::string Folder(LPCSTR folder) {
    if (!folder || !*folder) return std::string();
    return win::AbsolutePath(folder);
}

void FillRecord(LPOFSTRUCT of, const std::string& path) {
    of->cBytes = sizeof(OFSTRUCT) > 255 ? 255 : static_cast<BYTE>(sizeof(OFSTRUCT));
    of->fFixedDisk = 1;
    of->nErrCode = 0;
    std::memset(of->reserved, 0, sizeof of->reserved);
    std::memcpy(of->szPathName, path.c_str(), path.size() + 1);  // caller checked the bound
}

HFILE Fail(LPOFSTRUCT of, WORD code, bool clearPath) {
    of->nErrCode = code;
    if (clearPath) of->szPathName[0] = '\0';
    return HFILE_ERROR;
}

// A file found by name that then cannot be opened or removed: the record keeps
// the path unless there was no file after all.
HFILE FailOpening(LPOFSTRUCT of, const std::string& path, int error, bool reopen) {
    if (error == ENOENT) return Fail(of, NotFoundCode(path), !reopen);
    return Fail(of, ErrorCodeOf(error), false);
}

// The path of a bare name: the first of the current, program and data folders
// that holds a file of that name; "" when none does, with *pfFolder telling
// whether one of them holds a folder of that name.
std::string SearchFolders(const std::string& name, bool* pfFolder) {
    const std::string folders[] = {win::CurrentFolder(), gProgramFolder, gDataFolder};
    *pfFolder = false;
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        std::string candidate = win::JoinPath(folder, name);
        if (IsFileThere(candidate)) return candidate;
        if (IsFolderThere(candidate)) *pfFolder = true;
    }
    return std::string();
}

// Opens a regular file only: the open does not wait (a FIFO without a writer
// would block it), and anything else found is closed again with ENXIO.
int OpenRegularFile(const char* path, int flags, unsigned mode) {
    int fd = win::OpenDescriptor(path, flags | O_NONBLOCK, mode);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = ENXIO;
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int AccessFlags(UINT style) {
    switch (style & 0x3) {
    case OF_WRITE: return O_WRONLY;
    case OF_READWRITE: return O_RDWR;
    default: return O_RDONLY;
    }
}

}  // namespace

HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpOpen, UINT style) {
    if (!lpOpen) return HFILE_ERROR;
    const bool reopen = (style & OF_REOPEN) != 0;

    std::string path;
    if (reopen) {
        const void* end = std::memchr(lpOpen->szPathName, '\0', OFS_MAXPATHNAME);
        if (!end) return Fail(lpOpen, OF_ERR_NAME_TOO_LONG, false);
        path = lpOpen->szPathName;
        if (path.empty()) return Fail(lpOpen, OF_ERR_FILE_NOT_FOUND, false);
    } else {
        if (!lpFileName || !*lpFileName) return Fail(lpOpen, OF_ERR_FILE_NOT_FOUND, true);
        std::string name(lpFileName);  // the name may be the record's own path
        if (win::HasFolder(name) || (style & (OF_CREATE | OF_PARSE))) {
            path = win::AbsolutePath(name);
        } else {
            bool fFolder;
            path = SearchFolders(name, &fFolder);
            if (path.empty()) return Fail(lpOpen, fFolder ? OF_ERR_IS_FOLDER : OF_ERR_FILE_NOT_FOUND, true);
        }
        if (path.empty()) return Fail(lpOpen, OF_ERR_GENERAL_FAILURE, true);
        if (path.size() >= OFS_MAXPATHNAME) return Fail(lpOpen, OF_ERR_NAME_TOO_LONG, true);
        FillRecord(lpOpen, path);
    }

    if (style & OF_PARSE) return 0;

    if (style & OF_DELETE) {
        if (unlink(path.c_str()) != 0) return FailOpening(lpOpen, path, errno, reopen);
        lpOpen->nErrCode = 0;
        return kDoneNoHandle;
    }

    int flags = AccessFlags(style);
    if (style & OF_CREATE) {
        // A new file must be writable through its handle, whatever access was asked.
        if (flags == O_RDONLY) flags = O_RDWR;
        flags |= O_CREAT | O_TRUNC;
    }
    int fd = OpenRegularFile(path.c_str(), flags, 0666);
    if (fd < 0) return FailOpening(lpOpen, path, errno, reopen);
    lpOpen->nErrCode = 0;
    if (style & OF_EXIST) {
        close(fd);
        return kDoneNoHandle;
    }
    return fd;
}

void SetDataFolder(LPCSTR folder) { gDataFolder = Folder(folder); }
LPCSTR GetDataFolder() { return gDataFolder.c_str(); }
void SetProgramFolder(LPCSTR folder) { gProgramFolder = Folder(folder); }
LPCSTR GetProgramFolder() { return gProgramFolder.c_str(); }

namespace win {
void ResetFileFolders() {
    gProgramFolder.clear();
    gDataFolder.clear();
}
}  // namespace win
