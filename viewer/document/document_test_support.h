// Helpers for the document's tests (and the display's, which stand on it): help
// file texts written line by line, the example file, and the errors that were
// reported. Scratch folders and whole-file bytes are tests/support's.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "kernel.h"
#include "test_files.h"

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
