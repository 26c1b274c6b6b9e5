// Kernel services: moveable memory blocks, files, text routines and resources.
#pragma once

#include "../win_types.h"

// ---- Moveable memory blocks ------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

HGLOBAL GlobalAlloc(UINT flags, DWORD cbBytes);   // 0 when memory is exhausted
HGLOBAL GlobalReAlloc(HGLOBAL h, DWORD cbBytes, UINT flags);  // contents kept
DWORD GlobalSize(HGLOBAL h);                      // actual size, may exceed the request
LPSTR GlobalLock(HGLOBAL h);                      // address valid until the matching unlock
BOOL GlobalUnlock(HGLOBAL h);                     // TRUE while the block is still locked
HGLOBAL GlobalFree(HGLOBAL h);                    // NULL on success, h when refused
UINT GlobalFlags(HGLOBAL h);                      // lock count in the low byte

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
// installed data folder. Returns a handle (a POSIX descriptor, so the C
// library's streams can wrap it) or HFILE_ERROR; OF_EXIST closes the file again
// and returns a non-negative value when it exists.
HFILE OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpOpen, UINT style);

#define READ 0
#define WRITE 1
#define READ_WRITE 2

UINT _lread(HFILE h, LPVOID buf, UINT cb);          // bytes read, (UINT)-1 on error
UINT _lwrite(HFILE h, const void* buf, UINT cb);    // bytes written, (UINT)-1 on error
LONG _llseek(HFILE h, LONG offset, int origin);     // origin 0 start, 1 current, 2 end; -1 on error
HFILE _lclose(HFILE h);                             // 0, or HFILE_ERROR
HFILE _lopen(LPCSTR path, int mode);
HFILE _lcreat(LPCSTR path, int attribute);

// Sets the size of a file to the handle's current position.
BOOL SetFileSizeToPosition(HFILE h);
// Deletes a file by name; TRUE when it is gone.
BOOL DeleteFile(LPCSTR path);

// Safe replacement of a file, for programs that rewrite a document in place:
// a new temporary file is created exclusively in the folder of `target`, named
// with `prefix`, and opened for reading and writing; its name goes to
// `lpTempName` (cbTempName bytes). HFILE_ERROR on failure.
HFILE CreateTempFileBeside(LPCSTR target, LPCSTR prefix, LPSTR lpTempName, int cbTempName);
// Forces the file's data to the disk. FALSE on failure.
BOOL FlushFileToDisk(HFILE h);
// Gives `tempName` the permission bits of `target`, renames it over `target`
// in one step and forces the folder entry to the disk. FALSE on failure, and
// then `target` is as it was.
BOOL ReplaceFileWith(LPCSTR target, LPCSTR tempName);

// The folder where installed data files of the kit live, e.g. /usr/share/quill.
// Set by the program's entry from its own location; empty when there is none.
void SetDataFolder(LPCSTR folder);
LPCSTR GetDataFolder();
// The folder of the running program.
void SetProgramFolder(LPCSTR folder);
LPCSTR GetProgramFolder();

// ---- Text routines ---------------------------------------------------------
LPSTR lstrcpy(LPSTR dst, LPCSTR src);
LPSTR lstrcat(LPSTR dst, LPCSTR src);
int lstrcmp(LPCSTR a, LPCSTR b);   // 0 when equal
int lstrcmpi(LPCSTR a, LPCSTR b);
int lstrlen(LPCSTR s);

// ---- Instances -------------------------------------------------------------
// Copies cb bytes at the address pData of the instance hInstance into the same
// address of this instance. For this instance it is a no-op copy.
int GetInstanceData(HINSTANCE hInstance, BYTE* pData, int cb);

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
// earlier table of that instance).
void RegisterResources(HINSTANCE hInstance, const RESOURCETABLE* table);

// Copies the string with this id (at most cbBuffer - 1 characters and a
// terminator); returns its length, 0 when the table has no such string.
int LoadString(HINSTANCE hInstance, UINT id, LPSTR lpBuffer, int cbBuffer);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR name);   // 0 when not found
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR name);

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDI_APPLICATION MAKEINTRESOURCE(32512)

namespace win {
// The registered icon behind a handle, for the screens and tools; nullptr if
// the handle is not an icon.
const ICONRESOURCE* IconResource(HICON hIcon);
// The menu resource with this name of an instance; nullptr if none.
const MENURESOURCE* FindMenuResource(HINSTANCE hInstance, LPCSTR name);
// The instance handle of the running program (one per process).
HINSTANCE ProgramInstance();
}  // namespace win
