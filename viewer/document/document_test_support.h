// Helpers for the document's tests: a scratch folder, whole-file bytes, help
// file texts written line by line, and the errors that were reported.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "windows.h"

// A folder of its own for one test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& Path() const { return path_; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> Names() const;

private:
    std::string path_;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);
// The lines, each ended with CR LF.
std::string CrLfLines(std::initializer_list<std::string> lines);
// A file of the document's own test data.
std::string TestDataPath(const std::string& name);

// Writes bytes to a file of the folder and fills ofHelp for it, as start-up does.
std::string MakeHelpFile(const ScratchFolder& folder, const std::string& bytes);

// The ids given to ReportError since the last ClearReportedErrors, once
// ResetDocument has installed the reporter that records them.
extern std::vector<int> reportedErrors;
void ClearReportedErrors();

// Puts the document's state back to program start, clears the reported errors
// and installs the reporter that records them.
void ResetDocument();
