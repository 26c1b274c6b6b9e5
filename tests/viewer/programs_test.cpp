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

TEST(Programs, AHelpFilePathWithBlanksOrTooLongForTheCommandLineIsOpenedFromItsFolder) {
    setenv("QUILL_SCREEN", "headless", 1);
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("quill guide " + std::to_string(getpid())) / std::string(90, 'x');
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(SourceDir() + "/kit/quillhlp.qhl", dir / "quillhlp.qhl");
    ProgramRun run = RunProgram("quillhlp", "'" + (dir / "quillhlp.qhl").string() + "'");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");   // no "was not found"
    // A missing file keeps its name as given, so the error says which.
    run = RunProgram("quillhlp", "'" + (dir / "missing.qhl").string() + "'");
    EXPECT_NE(run.err.find("got problem 8"), std::string::npos) << run.err;
    std::filesystem::remove_all(dir.parent_path());
}

TEST(Programs, AScaleThatIsNotAWholeNumberFromOneToFourIsNamedOnce) {
    setenv("QUILL_SCREEN", "headless", 1);
    for (const char* value : {"0", "5", "abc", "1.5", "", "2x"}) {
        setenv("QUILL_SCALE", value, 1);
        ProgramRun run = RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl");
        EXPECT_EQ(run.status, 0) << value;
        EXPECT_EQ(run.err, std::string("quill: QUILL_SCALE=") + value +
                               " is not a whole number from 1 to 4; it is ignored\n");
    }
    for (const char* value : {"1", "4"}) {
        setenv("QUILL_SCALE", value, 1);
        EXPECT_EQ(RunProgram("quillhlp", SourceDir() + "/kit/quillhlp.qhl").err, "") << value;
    }
    unsetenv("QUILL_SCALE");
}

TEST(Programs, TheKitGuideHasAnExactIndex) {
    std::string guide = SourceDir() + "/kit/quillhlp.qhl";
    std::string copy = (std::filesystem::temp_directory_path() / ("quill-guide-" + std::to_string(getpid()))).string();
    std::filesystem::copy_file(guide, copy, std::filesystem::copy_options::overwrite_existing);
    ProgramRun run = RunProgram("qhltool", "rebuild " + copy);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(ReadBytes(copy) == ReadBytes(guide)) << "run qhltool rebuild kit/quillhlp.qhl";
    std::filesystem::remove(copy);
}

}  // namespace
