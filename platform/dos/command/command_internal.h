// What the files of command.com share: the output of a command, the words of
// its arguments, DOS paths on the host, the files a DOS path names, and the file
// commands a line runs (each takes the text after its word, says its own
// messages and answers the exit status).
#pragma once

#include <string>
#include <vector>

#include "file_replace.h"

namespace command {

// Standard output was sent to a file by ">" or ">>": DOS text goes there.
extern bool fOutToFile;

std::string Upper(std::string s);
// What a command prints: the console, or DOS text into a file ">" sent it to.
void Say(const std::string& s);
// The same for a fixed message, which then stays whole in the program.
void Say(const char* sz);
// A fault that leaves a command's output short (a file that could not be read, a
// program that was killed): the message, if any, is said as Say does and also
// remembered, so that a file ">" sends the output to keeps its old bytes and the
// message, which went into the new file, is shown on the console after all.
void SayFault(const std::string& s);
// Where the record of faults stands; what came after a mark is the faults of the
// commands that ran since.
struct FaultMark {
    size_t cFaults = 0, cchText = 0;
};
FaultMark MarkFaults();
bool FaultsSince(const FaultMark& mark);
// The messages of the faults since mark, which are then forgotten: the file they
// went into has answered for them.
std::string TakeFaultsSince(const FaultMark& mark);
// Words of a command's arguments, split at blanks.
std::vector<std::string> Words(const std::string& s);
// The host path of a DOS path, through the drive table, each name looked up by
// DOS's rules; false when it maps to none (a device among them), with the DOS
// error in *pnError (15 for a drive that is not ready).
bool Host(const std::string& dosPath, std::string& host, int* pnError = nullptr);
// The same for a file or folder to be made: a new last name is made by DOS's
// rules (8.3), and one DOS would refuse maps to none.
bool HostToMake(const std::string& dosPath, std::string& host, int* pnError = nullptr);
bool IsDir(const std::string& host);
// A read-only file is not written over, as DOS refused to.
bool IsReadOnly(const std::string& host);

// ---- Files a DOS path names ----
struct Found {
    std::string host;  // its host path; empty for a device
    std::string name;  // its name in its folder (a device's DOS name)
    int nDevice = 0;   // the device it is (DOSDEV_NUL ...), or 0 for a file
};

bool SameFile(const std::string& a, const std::string& b);
// The folder part of a DOS path ("C:\APPS\", "C:", "") and the name after it.
void SplitDosPath(const std::string& dosPath, std::string& dir, std::string& name);
// The files a DOS path names, in name order (wildcards in its last part, matched
// against a name as it is and as its 8.3 form; a folder named alone stands for
// every file in it unless fFolderMeansFiles is false), or the device it names.
std::vector<Found> Expand(const std::string& dosPath, bool fFolderMeansFiles = true);

// Output that ">" sends into a file goes into a new file of ours beside it,
// which takes the file's place only once the command has ended, so that a fault
// or a kill on the way never leaves the file torn: it holds the old bytes or
// every byte the command wrote. A file that is not there yet is made empty first,
// as DOS made it before the command ran (DIR lists it).
struct OutputFile {
    std::string dosName;    // as the line named it
    common::Replacement r;  // the new file, open while the command writes into it
    bool fActive = false;   // a new file is being written
};

// What a redirection's name points standard input or output at: a host
// descriptor on a file (one to write is made by DOS's rules; *pfFile then says
// so) or on NUL, or kKeepStream for CON, the console that is already there; -1
// after DOS's message (the line is then not run). With pNew, output by ">" into
// a file goes into its new file (pNew->fActive), whose descriptor is returned
// and stays pNew's; ">>" and a host file that is no regular one (a device
// through a link) are written as they are.
const int kKeepStream = -2;
int OpenRedirection(const std::string& name, bool fOut, bool fAppend, bool* pfFile, OutputFile* pNew = nullptr);
// Ends output into a new file: in the old file's place (its mode, owner, group
// and hard links kept, taking turns with the other writers of its folder), or,
// with fKeepOld (the output is short: a fault), removed with the old file left
// as it was. False after a message on standard error when the output is not in
// place.
bool FinishOutputFile(OutputFile& f, bool fKeepOld);

// ---- The file commands ----
int Copy(const std::string& args);
int Del(const std::string& args);
int Ren(const std::string& args);
int Md(const std::string& args);
int Rd(const std::string& args);
int Cd(const std::string& args);
int Type(const std::string& args);

// ---- The line (command_line.cpp) ----
// Runs one command line: its pipes, each command's redirections, then the
// commands; standard input and output are as they were afterwards. Answers the
// exit status of the last command.
int RunLine(std::string line);
// Runs one command whose redirections are in place (what IF and FOR run): a
// drive change, an internal command or a program.
int RunCommand(const std::string& text);
// The command that runs is one part of a pipe.
extern bool fInPipe;

// ---- Batch files (batch_file.cpp) ----
// Batch lines are shown, after the prompt, before they run (ECHO ON).
extern bool fEchoOn;
// Runs the batch file found under dosPath, args[0] its name as typed and the
// parameters after it. From the command line, CALLed or as one part of a pipe
// it runs to its end first; from a line of another batch file it takes that
// one's place, as DOS chained them. Answers ERRORLEVEL at its end, or 1 when
// the batch files were stopped.
int RunBatch(const std::string& dosPath, const std::vector<std::string>& args);
bool InBatch();
// Every running batch file stops after the line that runs (Ctrl+C answered Y,
// a label not found, EXIT), and the run answers status.
void StopBatchFiles(int status);
// A GOTO, a chain or a stop moved the batch file on since its line began.
bool FlowChanged();
// The prompt PROMPT describes, with its $ codes given.
std::string PromptText();
int Goto(const std::string& tail);
int Shift(const std::string& tail);
int Call(const std::string& tail);

// ---- IF, FOR and PAUSE (batch_commands.cpp) ----
int If(const std::string& tail);
int For(const std::string& tail);
int Pause(const std::string& tail);

// ---- DIR and VOL (dir_command.cpp) ----
// A host name that is also a DOS name (one DOS makes as it is: 8 characters, a
// dot and 3, none that DOS forbids), shown in upper case as DOS showed its names.
bool IsDosName(const std::string& name);
int Dir(const std::string& tail);
int Vol(const std::string& tail);

// ---- The other internal commands (internal_commands.cpp) ----
// The date, the time and the version as DATE, TIME and VER show them (and the
// prompt's $D, $T and $V).
std::string DateText();
std::string TimeText();
std::string VersionText();
// The procedure of an internal command's word (upper case), or nullptr when it
// is none. Each takes the text after the word, as RunLine cut it.
typedef int (*COMMANDPROC)(const std::string& args);
COMMANDPROC FindInternal(const std::string& word);

// ---- Programs (programs.cpp) ----
// The exit status of the last program run: what IF ERRORLEVEL tests. Internal
// commands leave it as it is, as in DOS.
extern int nErrorLevel;
// A line whose first word is no internal command: the program or batch file it names.
int RunExternal(const std::string& line);

}  // namespace command
