// The document tests' helpers, and the error reporter that the tests observe.
#include "document_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "history.h"
#include "report_error.h"
#include "topic_table.h"

std::vector<int> reportedErrors;

static int RecordError(int idError, void*) {
    reportedErrors.push_back(idError);
    return IDOK;
}

void ClearReportedErrors() {
    reportedErrors.clear();
}

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quill-document-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string CrLfLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::string TestDataPath(const std::string& name) {
    const char* source = std::getenv("QUILL_SOURCE_DIR");
    return std::string(source ? source : ".") + "/viewer/document/testdata/" + name;
}

std::string MakeHelpFile(const ScratchFolder& folder, const std::string& bytes) {
    std::string path = folder / "help.qhl";
    WriteBytes(path, bytes);
    OpenFile(path.c_str(), &ofHelp, OF_EXIST);
    return path;
}

void ResetDocument() {
    ResetTopicTable();
    ResetHistory();
    ClearReportedErrors();
    SetErrorReporter(RecordError, NULL);
}
