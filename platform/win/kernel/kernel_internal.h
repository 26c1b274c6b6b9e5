// What the kernel's own files share; programs never include this.
#pragma once

#include <string>
#include <string_view>

#include "kernel.h"

namespace win {

// Each module's state, dropped by ResetKernel.
void ResetMemoryBlocks();
void ResetInstances();
void ResetResources();
void ResetFileFolders();

// True when h is this process's live instance handle.
bool IsLiveInstance(HINSTANCE h);

// Path names. The layer works with absolute paths so that a later change of the
// current folder cannot change which file a stored name means.
std::string CurrentFolder();                         // "" when it cannot be read
// p made absolute against the current folder, with "." parts, repeated and
// trailing slashes dropped; ".." is kept, because only the file system knows
// where it leads when a folder is a symbolic link. "" when p is empty.
std::string AbsolutePath(std::string_view p);
std::string FolderOf(std::string_view path);         // "/" for "/x", "." for "x"
std::string JoinPath(std::string_view folder, std::string_view name);
bool HasFolder(std::string_view name);               // a '/' anywhere

// open(2) with O_CLOEXEC and O_NOCTTY, retried on EINTR; a folder is refused
// with EISDIR, since every caller wants a file.
int OpenDescriptor(const char* path, int flags, unsigned mode);

}  // namespace win
