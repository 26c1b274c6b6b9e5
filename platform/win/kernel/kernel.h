// Kernel services: moveable memory blocks, files, text routines and resources.
#pragma once

#include <cstdint>
#include <vector>

#include "../win_types.h"

// ---- Moveable memory blocks ------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

// Every block is moveable, whatever the flags say: the handle is never an
// address, and the contents are reached only between GlobalLock and the
// matching GlobalUnlock. Sizes are rounded up to GMEM_GRANULE bytes (at least
// one granule); a request above GMEM_MAXBLOCK bytes is refused like exhausted
// memory. New bytes are zero with GMEM_ZEROINIT and GMEM_FRESHBYTE without it,
// so a program that forgot to ask for zeros sees it at once.
// A handle that is not a live block (freed, of another kind, garbage) is
// refused by every call: 0, NULL or FALSE, and for GlobalFree the handle itself.
#define GMEM_GRANULE 16
#define GMEM_MAXBLOCK 0x04000000UL
#define GMEM_FRESHBYTE 0xCD
#define GMEM_MAXLOCKS 255

HGLOBAL GlobalAlloc(UINT flags, DWORD cbBytes);   // 0 when memory is exhausted
// Contents kept up to the smaller of the old and new sizes; the handle stays
// the same. A locked block is refused (0), since its holder keeps its address;
// GMEM_MODIFY changes nothing here and returns h.
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD cbBytes, UINT flags);
DWORD GlobalSize(HGLOBAL h);                      // actual size, may exceed the request; 0 if refused
// Address valid until the matching unlock. NULL when refused or when the block
// already holds GMEM_MAXLOCKS locks.
LPSTR GlobalLock(HGLOBAL h);
BOOL GlobalUnlock(HGLOBAL h);                     // TRUE while the block is still locked
// NULL on success, h when refused. A locked block is refused and stays as it
// was: freeing it would leave its holder with a dangling address.
HGLOBAL GlobalFree(HGLOBAL h);
UINT GlobalFlags(HGLOBAL h);                      // lock count in the low byte; 0 if refused

// ---- Files -----------------------------------------------------------------
#define OFS_MAXPATHNAME 1024

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    BYTE reserved[4];
    char szPathName[OFS_MAXPATHNAME];  // full path of the file found
};
typedef OFSTRUCT* LPOFSTRUCT;

#define OF_READ 0x0000
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Finds, opens, creates, tests or deletes a file. A name without a folder is
// looked for in the current folder, then the program's own folder, then the
// installed data folder (folders of that name are passed over, and answered
// with OF_ERR_IS_FOLDER when no file is found); a name with a folder is taken
// as it is, relative to the current folder. OF_CREATE and OF_PARSE do not
// search: a bare name means the current folder. OF_REOPEN ignores lpFileName
// and uses the path already in the record. Only regular files are opened: a
// FIFO or a device is refused at once, never waited on.
// Returns a handle (a POSIX descriptor opened close-on-exec, so the C library's
// streams can wrap it) or HFILE_ERROR. OF_EXIST closes the file again and
// OF_DELETE removes it; both then return 1, which is not a handle, and OF_PARSE
// returns 0. On success the record holds the full path and nErrCode 0; on
// failure nErrCode holds one of the OF_ERR_ codes and, except with OF_REOPEN,
// the record's path is emptied when no file was found. Sharing modes are
// accepted and ignored: POSIX has no mandatory sharing. OF_VERIFY, OF_PROMPT
// and OF_CANCEL are ignored.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpOpen, UINT style);

// nErrCode values of OpenFile: the platform's disk-operating-system codes.
#define OF_ERR_FILE_NOT_FOUND 2
#define OF_ERR_PATH_NOT_FOUND 3
#define OF_ERR_TOO_MANY_OPEN 4
#define OF_ERR_ACCESS_DENIED 5      // the file may not be opened so
#define OF_ERR_GENERAL_FAILURE 31
#define OF_ERR_DISK_FULL 39
#define OF_ERR_NAME_TOO_LONG 206    // the full path does not fit OFS_MAXPATHNAME
// This layer's own codes, for what the platform's disks never held.
#define OF_ERR_IS_FOLDER 0x100      // the name is a folder's (and, bare, no file of it was found)
#define OF_ERR_NOT_A_FILE 0x101     // a FIFO, a device or a socket, not a regular file

#define READ 0
#define WRITE 1
#define READ_WRITE 2

// Raw handles are POSIX descriptors. _lread and _lwrite go on until cb bytes
// are moved or the file ends; a count above 0x7FFFFFFF is refused. A count of
// 0 writes nothing (use SetFileSizeToPosition to cut a file).
UINT _lread(HFILE h, LPVOID buf, UINT cb);          // bytes read, (UINT)-1 on error
UINT _lwrite(HFILE h, const void* buf, UINT cb);    // bytes written, (UINT)-1 on error
// origin 0 start, 1 current, 2 end; -1 on error or past 2 GB.
LONG _llseek(HFILE h, LONG offset, int origin);
HFILE _lclose(HFILE h);                             // 0, or HFILE_ERROR
HFILE _lopen(LPCSTR path, int mode);                // READ, WRITE or READ_WRITE; no search
// Creates or truncates a file, open for reading and writing; attribute 1 makes
// a new file read-only (the handle still writes), others are ignored.
HFILE _lcreat(LPCSTR path, int attribute);

// Sets the size of a file to the handle's current position.
BOOL SetFileSizeToPosition(HFILE h);
// TRUE for a handle on an ordinary disk file: not a pipe, a device or a folder.
BOOL IsPlainFile(HFILE h);
// TRUE for a handle on a file of a memory file system, whose bytes never go to
// a disk: copying it is copying memory, fastest in blocks that stay in the
// processor's cache, where a disk's cache takes large writes in large pieces.
BOOL IsMemoryFile(HFILE h);
// Deletes a file by name; TRUE when it is gone (also when there was none).
BOOL DeleteFile(LPCSTR path);

// Safe replacement of a file, for programs that rewrite a document in place:
// a new temporary file is created exclusively in the folder of `target` (of
// the file it links to, when it is a symbolic link), named for the target and
// marked as ours (".NAME.quill-PID-N.PREFIX"), mode 0600, never through a link,
// and opened for reading and writing; its full path goes to `lpTempName`
// (cbTempName bytes, emptied on failure). Such files of the same target left by
// a process that is gone are removed first. HFILE_ERROR on failure, also when
// the name would not fit.
HFILE CreateTempFileBeside(LPCSTR target, LPCSTR prefix, LPSTR lpTempName, int cbTempName);
// Forces the file's data to the disk. FALSE on failure.
BOOL FlushFileToDisk(HFILE h);
// Starts writing what was written to the file so far to the disk, without
// waiting, so that FlushFileToDisk after more writes waits only for the last of
// them. FALSE when the host does not start it (FlushFileToDisk still writes
// everything, so nothing is lost).
BOOL BeginFlushToDisk(HFILE h);
// Gives `tempName` the permission bits, owner and group of `target`, forces its
// data to the disk, renames it over `target` in one step (over the file a
// symbolic link names, keeping the link) and forces the folder entry to the
// disk. FALSE on failure, and then `target` is as it was; `target` must exist.
// Once the rename is done the result is TRUE: the folder's flush is the last,
// best-effort step and cannot be undone.
// When the target has other hard links, or its owner or group cannot be given
// to the new file (fchown refused), the new bytes are written into the target
// itself instead: first a complete copy of the old bytes is forced to the disk
// beside it, then the target is rewritten, cut and flushed, and the copy and
// `tempName` are removed. A failed rewrite is undone from the copy; a crash
// leaves the target whole (old or new) or torn with the complete copy beside
// it, which the next replacement of the file puts back only while the target
// is still that torn rewrite.
BOOL ReplaceFileWith(LPCSTR target, LPCSTR tempName);
// Writers of a file take turns by its folder: the lock is held from before the
// first read of a read-change-replace until the new file is in place, and is
// taken again without waiting by the same process. A handle, or HFILE_ERROR when
// another writer held it past the wait (about ten seconds) or the folder cannot be opened.
HFILE LockFolderOf(LPCSTR path);
// The same lock shared, for a reader of a file that a writer may rewrite in
// place: taken, it waits for a rewrite under way, and the writers wait for the
// readers; readers do not wait for each other. Released by UnlockFolder.
HFILE LockFolderToRead(LPCSTR path);
void UnlockFolder(HFILE hLock);
// Writes a whole file so that a crash leaves the old one or the new one, never
// a half-written one: a temporary file beside it, flushed, renamed over it (the
// file need not exist yet). FALSE on failure, and then `path` is as it was.
BOOL WriteWholeFile(LPCSTR path, const void* data, UINT cb);
// The path of a file in the user's state folder for the kit,
// $XDG_STATE_HOME/quill (an absolute XDG_STATE_HOME only), else
// ~/.local/state/quill; the folders are made (mode 0700) when missing. The
// path's length, or 0 when there is no such folder or the path would not fit
// cbBuf bytes (lpBuf is emptied then).
int GetUserStatePath(LPCSTR lpszName, LPSTR lpBuf, int cbBuf);

// What tells one state of a file from another, read through symbolic links:
// the file itself (device and inode), its size, the times of its last write and
// of its last change of any kind (nanoseconds), and its mode.
struct FILESTAMP {
    uint64_t device;
    uint64_t inode;
    uint64_t size;
    int64_t modified;
    int64_t changed;
    uint32_t mode;
};
// Fills lpStamp for the file lpszPath names; FALSE (and a stamp of zeros) when
// there is none.
BOOL GetFileStamp(LPCSTR lpszPath, FILESTAMP* lpStamp);
// Whether two stamps are of one state of one file.
BOOL SameFileStamp(const FILESTAMP* a, const FILESTAMP* b);

// The folder where installed data files of the kit live, e.g. /usr/share/quill.
// Set by the program's entry from its own location; empty when there is none.
// Both folders are made absolute when set, so a later change of the current
// folder does not move them; NULL or "" clears them.
void SetDataFolder(LPCSTR folder);
LPCSTR GetDataFolder();
// The folder of the running program.
void SetProgramFolder(LPCSTR folder);
LPCSTR GetProgramFolder();

// ---- Text routines ---------------------------------------------------------
// Like the platform's, these are unbounded: the caller sizes the buffers.
// lstrcpy and lstrcat return dst, or NULL when given NULL.
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
// -1, 0 or 1 by the first differing byte taken as unsigned; NULL reads as "".
int lstrcmp(LPCSTR a, LPCSTR b);
// The same after folding the letters of code page 1252 to upper case.
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrlen(LPCSTR s);   // 0 for NULL

// ---- Instances -------------------------------------------------------------
// Copies cb bytes at the address pData of the instance hInstance into the same
// address of this instance. For this instance it is a no-op copy; another
// program's instance is read through the reader that the user layer installs
// (SetRemoteInstanceReader). Returns the bytes copied, 0 when none could be.
// Of another program only the block it shares (ShareInstanceData) can be
// read, and only as a whole: pData and cb must be this program's own shared
// block.
int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cb);
// Names the one block of this instance's data that other programs may read
// with GetInstanceData (a later call replaces it); nothing else is given out.
void ShareInstanceData(const BYTE* pData, int cb);
// Names the file this instance shows, by its full path (NULL for none). Other
// programs may ask whether it is a given file and learn nothing else of it.
void SetInstanceFile(LPCSTR lpPathName);
// Whether the instance hInstance shows the very file that lpPathName names (the
// same device and inode, through symbolic and hard links); FALSE when either
// cannot be found or the instance cannot be asked.
BOOL IsInstanceFile(HINSTANCE hInstance, LPCSTR lpPathName);

// ---- Resources ---------------------------------------------------------------
// A program declares its resources in one C++ table and registers it once.
struct STRINGRESOURCE {
    UINT id;
    LPCSTR text;
};

#define MENUITEM_END 0xFFFF
struct MENUITEMRESOURCE {
    UINT id;       // command id sent with WM_COMMAND
    LPCSTR text;   // "&" marks the mnemonic letter
    UINT flags;    // MF_GRAYED to start grayed
};
struct MENURESOURCE {
    LPCSTR name;
    const MENUITEMRESOURCE* items;
    int nItems;
};

// An icon is drawn as rows of characters, each character a palette entry:
// '.' transparent, and the others as `palette` maps them.
struct ICONPALETTEENTRY {
    char key;
    COLORREF color;
};
struct ICONRESOURCE {
    LPCSTR name;
    int cx;
    int cy;
    const char* const* rows;          // cy rows of cx characters
    const ICONPALETTEENTRY* palette;
    int nPalette;
};

struct RESOURCETABLE {
    const STRINGRESOURCE* strings;
    int nStrings;
    const MENURESOURCE* menus;
    int nMenus;
    const ICONRESOURCE* icons;
    int nIcons;
};

// Registers the resources of the program instance hInstance (replacing any
// earlier table of that instance; its icon handles then go stale). The table
// is not copied: it must outlive its registration, as a static table does.
void RegisterResources(HINSTANCE hInstance, const RESOURCETABLE* table);

// Resource names are matched without regard to case; a MAKEINTRESOURCE id
// matches an entry named by the same id or by "#id".
// Copies the string with this id (at most cbBuffer - 1 characters and a
// terminator, so the buffer is always terminated when cbBuffer > 0); returns
// the length copied, 0 when the table has no such string.
int LoadString(HINSTANCE hInstance, UINT id, LPSTR lpBuffer, int cbBuffer);
// 0 when not found. Loading the same icon again gives the same handle. With
// no instance, IDI_APPLICATION is the layer's own icon.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR name);
// With no instance, the IDC_ stock cursors; resource tables hold no cursors.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_HAND MAKEINTRESOURCE(32649)     // the pointing hand over a link
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

namespace win {
// The registered icon behind a handle, for the screens and tools; nullptr if
// the handle is not an icon.
const ICONRESOURCE* IconResource(HICON hIcon);
// An icon's pixels as 0xAARRGGBB, row by row: opaque palette colours, transparent
// where no palette entry matches (a row that ends early is transparent after its end).
std::vector<uint32_t> IconPixels(const ICONRESOURCE* icon);
// The menu resource with this name of an instance; nullptr if none.
const MENURESOURCE* FindMenuResource(HINSTANCE hInstance, LPCSTR name);
// The stock cursor id (IDC_ARROW...) behind a cursor handle, 0 if none.
UINT CursorId(HCURSOR hCursor);
// The instance handle of the running program (one per process, made on first use).
HINSTANCE ProgramInstance();
// How GetInstanceData reaches instances of other programs (set by the window manager).
void SetRemoteInstanceReader(int (*reader)(HINSTANCE hInstance, BYTE* pData, int cb));
// How IsInstanceFile asks another program whether it shows the file of this
// device and inode (set by the window manager).
void SetRemoteFileTester(bool (*tester)(HINSTANCE hInstance, uint64_t device, uint64_t inode));
// This instance's shared block (ShareInstanceData): its size, 0 for none, and
// its address in *pData.
int SharedInstanceData(const BYTE** pData);
// Whether the file this instance shows (SetInstanceFile) has this device and inode.
bool ShowsFile(uint64_t device, uint64_t inode);
// Watches of files by name (file_watch.cpp), for the window manager's
// SetFileWatch. A watch sees the file written, replaced by a rename over it,
// renamed away, deleted, made again, or its mode changed, also through a
// symbolic link; the id (> 0), or 0 when the host cannot watch that name.
int OpenFileWatch(const char* path);
void CloseFileWatch(int id);
// Whether the file of watch id may have changed since the last call (reads
// what the host has reported, without waiting).
bool TakeFileWatchChange(int id);
// Called on a thread of the layer's own when a watch has seen a change, so the
// program's thread, which may be waiting for input, wakes to take it.
void SetFileWatchWaker(void (*wake)());
// Closes every watch and ends the thread; a program's entry calls it before it
// returns, and ResetKernel does.
void EndFileWatches();
// Frees every memory block, forgets the program instance (its handle goes
// stale), its resources, icon and cursor handles, the program and data
// folders and every file watch. Open files are the program's and stay open.
// For tests.
void ResetKernel();
}  // namespace win
