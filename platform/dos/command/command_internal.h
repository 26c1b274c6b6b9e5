// What the files of command.com share: the output of a command, the words of
// its arguments, DOS paths on the host, the files a DOS path names, and the file
// commands a line runs (each takes the text after its word, says its own
// messages and answers the exit status).
#pragma once

#include <string>
#include <vector>

namespace command {

// Standard output was sent to a file by ">" or ">>": DOS text goes there.
extern bool fOutToFile;

std::string Upper(std::string s);
// What a command prints: the console, or DOS text into a file ">" sent it to.
void Say(const std::string& s);
// Words of a command's arguments, split at blanks.
std::vector<std::string> Words(const std::string& s);
// The host path of a DOS path, through the drive table; false when it maps to none.
bool Host(const std::string& dosPath, std::string& host);
bool IsDir(const std::string& host);
// A read-only file is not written over, as DOS refused to.
bool IsReadOnly(const std::string& host);

// ---- Files a DOS path names ----
struct Found {
    std::string host;  // its host path
    std::string name;  // its name in its folder
};

bool SameFile(const std::string& a, const std::string& b);
// The folder part of a DOS path ("C:\APPS\", "C:", "") and the name after it.
void SplitDosPath(const std::string& dosPath, std::string& dir, std::string& name);
// The files a DOS path names, in name order (wildcards in its last part; a folder
// named alone stands for every file in it unless fFolderMeansFiles is false).
std::vector<Found> Expand(const std::string& dosPath, bool fFolderMeansFiles = true);

// ---- The file commands ----
int Copy(const std::string& args);
int Del(const std::string& args);
int Ren(const std::string& args);
int Md(const std::string& args);
int Rd(const std::string& args);
int Cd(const std::string& args);
int Type(const std::string& args);

}  // namespace command
