// The shipped programs on the kit's own help file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program_run.h"

namespace {

TEST(Programs, TheViewerStartsOnTheKitGuideAndEndsCleanly) {
    setenv("QUILL_SCREEN", "headless", 1);
    ProgramRun run = RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
}

TEST(Programs, TheViewerTracesAMissingFileOnStandardError) {
    setenv("QUILL_SCREEN", "headless", 1);
    ProgramRun run = RunProgram("quillhlp", "/no/such/file.qhl");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "(   1) got problem 8 The file /no/such/file.qhl was not found\n");
}

TEST(Programs, TheKitGuideHasAnExactIndex) {
    std::string guide = SourceDir() + "/kit/quillhlp.qhl";
    std::string copy = (std::filesystem::temp_directory_path() / ("quill-guide-" + std::to_string(getpid()))).string();
    std::filesystem::copy_file(guide, copy, std::filesystem::copy_options::overwrite_existing);
    ProgramRun run = RunProgram("qhltool", "rebuild " + copy);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(FileBytes(copy) == FileBytes(guide)) << "run qhltool rebuild kit/quillhlp.qhl";
    std::filesystem::remove(copy);
}

}  // namespace
