// Shared between the files of the DOS layer; not part of its surface. These answer
// true for success, and the commit of a replacement the shared ReplaceResult; the
// surface's 0 and -1 are made from the truth values at the surface.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "file_replace.h"

namespace dos {

void InitConsole();
// Standard input now names another file (a redirection, a pipe, or the old one
// back): whether keys come from a terminal is asked again, and nothing read
// ahead from the old input is kept.
void ConsoleInputChanged();
void InitDrives(const char* szArgv0);
// The host path for a DOS path, each name looked up by DOS's rules (dos.h); a
// name no entry answers stays as written. False when the path names a drive that
// is not ready (error 15), a name of nothing but blanks and dots, a device in a
// folder that is not there, a device as a folder (3), a device (5), or does not
// fit in cb bytes (3).
bool MapPath(const char* szDosPath, char* szHost, size_t cb, int* pnError = nullptr);
// The same for a name to be made: the last name, when no entry answers it,
// becomes the name DOS makes of it (cut to 8.3), and a name DOS would not make
// fails with error 3. Our leftovers in that folder are removed (SweepFolder).
bool MapNewPath(const char* szDosPath, char* szHost, size_t cb, int* pnError = nullptr);
// The device a DOS path's last name is (DOSDEV_NUL ...), DOSDEV_NONE for none, or
// -1 (error 3) for a device in a folder that is not there.
int DeviceAt(const char* szDosPath, int* pnError = nullptr);
// The name DOS makes of a name: trailing blanks and dots dropped, the part before
// the dot cut to 8 characters and the extension to 3. False for a name DOS
// refused to make (see dos.h).
bool MakeDosName(const std::string& name, std::string& made);
// The device a single name is (any case, any extension, a colon after it), or DOSDEV_NONE.
int DeviceOfName(const std::string& name);
// A device's DOS name ("NUL"); "" for none.
const char* DeviceName(int nDevice);
// Removes the files of ours that a killed run left in a host folder, the first
// time this run makes or lists a name there (common::RemoveStaleIn).
void SweepFolder(const std::string& hostFolder);
// One entry of a host folder as DOS sees it.
struct FolderEntry {
    std::string name;     // the host name
    std::string dosName;  // its 8.3 form, or the host name when DOS could not make one of it
    bool fDir;
};
// The entries of a host folder that DOS sees, in name order: no name beginning
// with a dot (our own files among them) and no device name. False when the
// folder cannot be read. Sweeps the folder (SweepFolder).
bool ListFolder(const char* szHostFolder, std::vector<FolderEntry>& entries);
// A host descriptor on a device for a program's standard input or output: NUL
// the host's null device, CON a copy of our own standard input or output; -1 for
// the devices that are never ready (error 29 for writing, 30 for reading).
int OpenDeviceDescriptor(int nDevice, bool fWrite, int* pnError = nullptr);

// Calls of the service an injected failure waits for until it fails; 0 when none waits.
extern int cFailCountdown;
// True when an injected failure is due for this call of the service.
bool InjectedFailureDue(const char* szService);
// The same, asked on every line a stream writes: with no failure waiting (every
// run but a test's) it costs one comparison.
inline bool InjectedFailure(const char* szService) {
    return cFailCountdown > 0 && InjectedFailureDue(szService);
}
// The host folder that holds the running program.
std::string ProgramFolder();
// A DOS path in full, as DOS showed it: drive, root and every folder, in upper
// case, "." and ".." resolved ("C:\\QUILL"). False for a drive that is not ready.
bool FullDosPath(const char* szDosPath, std::string& full);
// The host folder of a drive letter (A..Z), or nullptr when it is not ready.
const char* DriveRoot(char chDrive);
// The current directory of a drive in DOS form without the drive ("\" or "\APPS").
const char* DriveCurrentDir(char chDrive);
// Sets it (a DOS path, absolute or relative); false when it names no folder.
bool SetDriveCurrentDir(char chDrive, const char* szDosPath);
// Sets the current drive (A..Z); false when it is not ready.
bool SetCurrentDrive(char chDrive);
// The environment entries that hand the drive table and the session (current
// drive, each drive's current directory, the DOS environment) to a child program.
void ExportDrives();
// The session file a command line's program reports the session back into (a
// descriptor, -1 when none can be made), and reading that report into ours.
int NewSessionFile();
void ReadSessionBack(int fd);

// The DOS environment of the session (environment.cpp): names in upper case,
// values as written, in the order they were made; at most kEnvironmentSpace
// bytes of "NAME=value" entries, as DOS's largest environment held.
const size_t kEnvironmentSpace = 32768;
// The value of a name, or nullptr when it is not set.
const char* EnvValue(const std::string& name);
// Sets a name, or removes it for an empty value. False when the name is empty or
// holds "=" or a control character, the value a line end, or the environment
// would grow past its space.
bool SetEnvValue(const std::string& name, const std::string& value);
const std::vector<std::pair<std::string, std::string>>& EnvEntries();
// Reads the table from the host environment's DOSENV_<NAME> entries (at the start).
void ReadEnvironment();
// Puts the table into the host environment as DOSENV_<NAME> entries, for a
// child interpreter (called by ExportDrives).
void ExportEnvironment();
// Puts each DOS variable into the host environment under its own name, for a
// program of the host; PATH and the layer's own names stay the host's.
void ExportEnvironmentToProgram();
// The table as lines of the session report, and one such line taken back in.
std::string EnvironmentSessionText();
void TakeEnvironmentSessionLine(const char* szLine);
void ClearEnvironment();

// The program a command's first word names, as DOS looked for it
// (program_search.cpp): a word with a drive or a folder names its file; a bare
// name is looked for in the current directory, then in each folder of the DOS
// PATH, all through the drive table. A name without an extension is tried with
// .COM, .EXE and .BAT in that order, then as written. A .BAT need only be a
// readable file; any other must be a program of the host. The host path, and in
// *pDosPath the DOS path it was found under; false when there is none: the
// host's own PATH is never searched.
bool SearchProgram(const std::string& word, std::string& host, std::string* pDosPath = nullptr);

// A file that command.com's COPY builds to take a host path's place, on the
// routine both layers share (file_replace.h): made beside the file the path
// stands for, with the host's default mode (0666, or 0777 for a program, less the
// umask) until the commit gives it the old file's mode, owner and group.
bool CreateReplacement(const char* szHostPath, bool fProgram, common::Replacement& r);
// Writes the new file through and puts it in place: kReplaced, kReplacedOwnerLost
// (the owner and group could not be kept), kReplacedGroupKept (the group only),
// or kReplaceFailed (the old file
// untouched, the new one removed).
common::ReplaceResult CommitReplacement(common::Replacement& r);
// Gives up: closes and removes the new file.
void DropReplacement(common::Replacement& r);

}  // namespace dos
