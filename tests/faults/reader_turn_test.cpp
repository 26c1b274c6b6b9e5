// A reader of a help file that qhltool rebuilds in place (the file has another
// hard link, so its bytes are rewritten where they lie) reads in its turn, as
// the viewer's load, search and paint do: it sees the old file or the rebuilt
// one, whole, never the new bytes up to some point and the old ones after, and
// the index it loads is the index of the bytes it read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "document_test_support.h"
#include "find_help_file.h"
#include "read_turn.h"
#include "report_error.h"
#include "test_paths.h"
#include "topic_table.h"

namespace fs = std::filesystem;

namespace {

// About 1.3 MB with a stale index of one entry: the rebuild writes an index of
// 101 and rewrites the whole file in many blocks.
std::string OldHelp() {
    std::string help = "00000000 <P>One\r\n<P>One\r\nThe first topic.\r\n";
    for (int i = 0; i < 100; i++) {
        help += "<S>Topic " + std::to_string(i) + "\r\n";
        for (int j = 0; j < 200; j++) help += "A line of the text of this topic, long enough to fill the file.\r\n";
    }
    return help;
}

pid_t StartRebuild(const fs::path& file) {
    std::string tool = (BinaryDir() / "bin" / "qhltool").string();
    pid_t pid = fork();
    if (pid == 0) {
        int fdNull = open("/dev/null", O_WRONLY);
        dup2(fdNull, 1);
        dup2(fdNull, 2);
        execl(tool.c_str(), tool.c_str(), "rebuild", file.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

}  // namespace

TEST(ReaderTurns, AReaderOfAFileRewrittenInPlaceSeesTheOldOrTheNewNeverAMix) {
    ScratchFolder folder;
    ASSERT_TRUE(folder.Made());
    const std::string oldBytes = OldHelp();
    // What one rebuild alone makes of it.
    fs::path clean = fs::path(folder.Path()) / "clean.qhl";
    WriteBytes(clean, oldBytes);
    pid_t pid = StartRebuild(clean);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string newBytes = ReadBytes(clean);
    ASSERT_NE(newBytes, oldBytes);

    fs::path guide = fs::path(folder.Path()) / "guide.qhl";
    WriteBytes(guide, oldBytes);
    fs::create_hard_link(guide, fs::path(folder.Path()) / "other-name.qhl");
    int cReads = 0, cMixed = 0;
    for (int round = 0; round < 10; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        WriteBytes(guide, oldBytes);  // written in place: both names keep the one file
        ResetDocument();
        int idError = 0;
        ASSERT_TRUE(FindHelpFile(guide.c_str(), &ofHelp, &idError));
        pid = StartRebuild(guide);
        for (bool fRunning = true; fRunning; usleep(1000)) {
            // A pause between reads, as a viewer's paints have, so the writer's retries find a gap.
            fRunning = waitpid(pid, &status, WNOHANG) == 0;
            ReadTurn turn(guide.c_str());
            ASSERT_FALSE(turn.Refused());
            ASSERT_TRUE(LoadIndex(&ofHelp));
            const std::string now = ReadBytes(guide);
            cReads++;
            if (now != oldBytes && now != newBytes) {
                cMixed++;
                continue;
            }
            EXPECT_EQ(nTopics, now == oldBytes ? 1 : 101) << "the index loaded is not the bytes' own";
        }
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadBytes(guide), newBytes);
        EXPECT_EQ(ReadBytes(fs::path(folder.Path()) / "other-name.qhl"), newBytes);
    }
    EXPECT_EQ(cMixed, 0) << "of " << cReads << " reads";
    ResetDocument();
}
