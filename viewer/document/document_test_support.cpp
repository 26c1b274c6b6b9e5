// The document tests' helpers, and the error reporter that the tests observe.
#include "document_test_support.h"

#include <cstdlib>

#include "history.h"
#include "report_error.h"
#include "topic_search.h"
#include "topic_table.h"

std::vector<int> reportedErrors;

// It shows no box, so it answers 0.
static int RecordError(int idError, void*) {
    // Ids are kept in the order reported, duplicates included, so a test can compare the whole
    // sequence.
    reportedErrors.push_back(idError);
    return 0;
}

void ClearReportedErrors() {
    reportedErrors.clear();
}

std::string CrLfLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string TestDataPath(const std::string& name) {
    // Without the variable the path is relative to the working directory, so the tests must then
    // run from the source root.
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    return std::string(source ? source : ".") + "/viewer/document/testdata/" + name;
}

std::string MakeHelpFile(const ScratchFolder& folder, const std::string& bytes) {
    std::string path = folder / "help.qhl";
    WriteBytes(path, bytes);
    // Comes after the write, because OF_EXIST looks for a file that is already there.
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    return path;
}

void ResetDocument() {
    ResetTopicTable();
    ForgetTopicSearch();
    ResetHistory();
    // Follows the resets, so that an error recorded during them does not reach the test.
    ClearReportedErrors();
    SetErrorReporter(RecordError, NULL);
}
