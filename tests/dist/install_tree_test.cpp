// The build installed with cmake --install into a temporary prefix: every file
// where the viewer, the desktop and man look for it, with its mode; nothing of
// the installer on the binary folder; the desktop entry, the MIME type and the
// man pages as their tools read them; and the installed viewer finding its
// guide from any folder.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "dist_test_support.h"

namespace {

using namespace dist_test;

// Whether this build has the program, or the kit has the file; the tree is
// checked for what was built.
bool Built(const std::string& name) {
    return fs::exists(BinaryDir() / "bin" / name) || fs::exists(SourceDir() / "kit" / name);
}

// Splits at any run of white space, so doubled blanks and line ends yield no empty words, and an
// empty text gives an empty list. Icon sizes, the Exec line and the completion output all go
// through here.
std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

class InstallTree : public ::testing::Test {
protected:
    void SetUp() override {
        // One installation serves every test of the program, so a test that needs to change
        // something copies it into a scratch folder of its own first.
        prefix = InstalledPrefix();
        // A fatal failure in SetUp keeps the test body from running. With an empty prefix the
        // joined paths would be relative and point into the working folder.
        ASSERT_FALSE(prefix.empty()) << "cmake --install failed";
    }
    fs::path prefix;
};

TEST_F(InstallTree, PutsEveryFileWhereItBelongsWithItsMode) {
    struct Row {
        const char* program;   // the row applies when this program or kit file is part of the build
        std::string path;      // relative to the prefix
        int mode;
    };
    // These four folders follow the build's configuration; the rows that begin with share/ are
    // fixed below the prefix.
    const std::string bin = kBinDir, data = kDataDir, kit = kKitDir, man = kManDir;
    std::vector<Row> rows = {
        {"quillhlp", bin + "/quillhlp", 0755},
        {"qhltool", bin + "/qhltool", 0755},
        {"quillhlp.qhl", data + "/quillhlp.qhl", 0644},   // where the viewer's search finds its guide
        {"install", kit + "/install", 0755},
        {"install.inf", kit + "/install.inf", 0644},
        {"command.com", kit + "/command.com", 0755},
        {"quillhlp", kit + "/quillhlp", 0755},
        {"quillhlp.qhl", kit + "/quillhlp.qhl", 0644},
        {"quillhlp", "share/applications/quillhlp.desktop", 0644},
        {"quillhlp", "share/mime/packages/quillhlp.xml", 0644},
        {"quillhlp", man + "/man1/quillhlp.1.gz", 0644},
        {"quillhlp", man + "/man5/qhl.5.gz", 0644},
        {"qhltool", man + "/man1/qhltool.1.gz", 0644},
        {"install", man + "/man7/quill-install.7.gz", 0644},
        {"quillhlp", "share/metainfo/org.quill_kit.quillhlp.metainfo.xml", 0644},
        {"qhltool", "share/bash-completion/completions/qhltool", 0644},
    };
    // A size of 48 adds the row share/icons/hicolor/48x48/apps/quillhlp.png.
    for (const std::string& size : Words(kIconSizes))
        rows.push_back({"quillhlp", "share/icons/hicolor/" + size + "x" + size + "/apps/quillhlp.png", 0644});
    for (const Row& row : rows) {
        // A build without some program still passes: the rows tied to it are left out, its man
        // page and completion among them.
        if (!Built(row.program)) continue;
        fs::path file = prefix / row.path;
        EXPECT_TRUE(fs::is_regular_file(file)) << row.path;
        // The permission bits must match exactly, so a file that is writable by its group fails
        // just as one that lost its execute bit.
        EXPECT_EQ(PermissionBits(file), row.mode) << std::oct << row.path;
    }
    if (Built("quillhlp.qhl")) {
        EXPECT_EQ(ReadBytes(prefix / data / "quillhlp.qhl"), ReadBytes(SourceDir() / "kit" / "quillhlp.qhl"));
    }
}

TEST_F(InstallTree, KeepsTheInstallerOffTheBinaryFolder) {
    // install would hide the system's own install command; command.com is only
    // ever started by install, from the distribution folder.
    std::set<std::string> names;
    // The whole set of names is compared, so a stray file in the binary folder fails the test as
    // much as a missing program does.
    for (const auto& entry : fs::directory_iterator(prefix / kBinDir)) names.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const char* program : {"quillhlp", "qhltool"})
        if (Built(program)) expected.insert(program);
    EXPECT_EQ(names, expected);
    // The walk covers the whole prefix, not just the binary folder. Names are compared in full, so
    // install.inf and quill-install.7.gz are not taken for the installer.
    for (const auto& entry : fs::recursive_directory_iterator(prefix)) {
        std::string name = entry.path().filename().string();
        if (name == "install" || name == "command.com") {
            EXPECT_EQ(entry.path().parent_path(), prefix / kKitDir) << entry.path();
        }
    }
}

TEST_F(InstallTree, TheDistributionFolderIsTheBuildsKitFolder) {
    fs::path built = fs::path(kBuiltKitDir), installed = prefix / kKitDir;
    // Directory iteration has no defined order; sets make the two listings comparable. The loop
    // below then goes by the build's names, which the comparison has already matched against the
    // installed ones.
    std::set<std::string> builtNames, installedNames;
    for (const auto& entry : fs::directory_iterator(built)) builtNames.insert(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(installed)) installedNames.insert(entry.path().filename().string());
    EXPECT_EQ(installedNames, builtNames);
    for (const std::string& name : builtNames) {
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files, programs
        // included, into the test's output.
        EXPECT_TRUE(ReadBytes(installed / name) == ReadBytes(built / name)) << name;
        EXPECT_EQ(PermissionBits(installed / name), PermissionBits(built / name)) << name;
    }
}

TEST_F(InstallTree, IconsAreTheSizesTheirFoldersName) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    for (const std::string& size : Words(kIconSizes)) {
        int cx, cy;
        // PngSize gives 0 x 0 for a file that is not a PNG, so such an icon fails the two
        // comparisons below instead of leaving cx and cy unset.
        PngSize(prefix / "share/icons/hicolor" / (size + "x" + size) / "apps/quillhlp.png", &cx, &cy);
        EXPECT_EQ(cx, std::stoi(size)) << size;
        EXPECT_EQ(cy, std::stoi(size)) << size;
    }
}

// The value of KEY= in the [Desktop Entry] group.
std::string DesktopValue(const std::string& entry, const std::string& key) {
    std::smatch m;
    // The first group ties the key to the start of a line, so Icon does not match inside a longer
    // key that ends in Icon. The value is therefore group 2, up to the line end. The first
    // matching line counts, and a missing key gives an empty string.
    std::regex re("(^|\n)" + key + "=([^\n]*)");
    return std::regex_search(entry, m, re) ? m[2].str() : std::string();
}

TEST_F(InstallTree, TheDesktopEntryIsValid) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    if (!HaveCommand("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    CommandRun run =
        RunCommand("desktop-file-validate " + Quote((prefix / "share/applications/quillhlp.desktop").string()));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Warnings and hints need not change the exit status, so the output has to be empty as well.
    EXPECT_EQ(run.out + run.err, "") << "no errors, warnings or hints";
}

TEST_F(InstallTree, TheDesktopEntryNamesWhatIsInstalled) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    fs::path desktop = prefix / "share/applications/quillhlp.desktop";
    std::string entry = ReadBytes(desktop);
    std::vector<std::string> exec = Words(DesktopValue(entry, "Exec"));
    // This must be fatal, since exec[0] and exec[1] are read below.
    ASSERT_EQ(exec.size(), 2u) << DesktopValue(entry, "Exec");
    EXPECT_TRUE(fs::exists(prefix / kBinDir / exec[0])) << "Exec names an installed program";
    EXPECT_EQ(exec[1], "%f") << "the viewer shows one file";
    std::string icon = DesktopValue(entry, "Icon");
    // Icon holds a bare name, which the desktop looks up in the icon theme; the folder, size and
    // extension are added here to find the file.
    EXPECT_TRUE(fs::exists(prefix / "share/icons/hicolor/48x48/apps" / (icon + ".png"))) << icon;
    std::string mime = ReadBytes(prefix / "share/mime/packages/quillhlp.xml");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(mime, m, std::regex("<mime-type type=\"([^\"]+)\"")));
    // MimeType is a list whose items each end in a semicolon, so one type reads
    // application/x-quill-help; in the entry and has no semicolon in the MIME package.
    EXPECT_EQ(DesktopValue(entry, "MimeType"), m[1].str() + ";") << "the entry opens the type the package defines";
    EXPECT_NE(DesktopValue(entry, "Keywords"), "");
}

TEST_F(InstallTree, TheSoftwareCentresEntryIsValidAndNamesWhatIsInstalled) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    if (!HaveCommand("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (package appstream)";
    fs::path metainfo = prefix / "share/metainfo/org.quill_kit.quillhlp.metainfo.xml";
    // With --no-net the validator does not try the links in the file, so the result does not
    // depend on a network.
    CommandRun run = RunCommand("appstreamcli validate --no-net --pedantic " + Quote(metainfo.string()));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Warnings and remarks can come with a zero exit status; they are found by the letter that
    // marks their lines.
    EXPECT_EQ(run.out.find("W:"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("I:"), std::string::npos) << run.out;
    std::string text = ReadBytes(metainfo);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, std::regex("<launchable type=\"desktop-id\">([^<]+)<")));
    // The launchable id is the desktop file's name with its extension, so it can be joined to the
    // applications folder as it is.
    EXPECT_TRUE(fs::exists(prefix / "share/applications" / m[1].str())) << m[1].str();
    for (const char* binary : {"quillhlp", "qhltool"})
        EXPECT_NE(text.find(std::string("<binary>") + binary + "</binary>"), std::string::npos) << binary;
    EXPECT_NE(text.find("<release version=\"" + std::string(QUILL_VERSION) + "\" date=\"20"), std::string::npos)
        << "this release, dated as the changelog's newest entry";
}

// What bash offers after the words typed so far, with the installed completion.
std::vector<std::string> Completions(const fs::path& script, const fs::path& folder, const std::string& line) {
    // No interactive shell runs here, so the variables bash would set are built by hand before
    // _qhltool is called. A line ending in a blank gets an extra empty word, because the cursor
    // then stands on a new word: "qhltool re" gives two words and COMP_CWORD 1, "qhltool topics "
    // three words and COMP_CWORD 2. The script path and the line are quoted once for the inner
    // shell, then the whole command again for the outer one.
    std::string command = "cd " + Quote(folder.string()) + " && bash --norc --noprofile -c " +
                          Quote(". " + Quote(script.string()) + "; COMP_LINE=" + Quote(line) +
                                "; read -ra COMP_WORDS <<< \"$COMP_LINE\"; [[ $COMP_LINE == *' ' ]] && "
                                "COMP_WORDS+=(''); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _qhltool; "
                                "printf '%s\\n' \"${COMPREPLY[@]}\" | sort");
    // With nothing to offer, printf still writes one empty line; Words drops it, so the result is
    // an empty list.
    return Words(RunCommand(command).out);
}

TEST_F(InstallTree, BashCompletesQhltoolsCommandsOptionsAndFiles) {
    if (!Built("qhltool")) GTEST_SKIP() << "no qhltool in this build";
    if (!HaveCommand("bash")) GTEST_SKIP() << "no bash here";
    ScratchFolder workFolder("quill-complete");
    const fs::path work = workFolder.Path();
    // notes.txt is there to be left out: none of the cases expects it. The folder books is offered
    // wherever a file is, since the file wanted may lie inside it.
    for (const char* name : {"guide.qhl", "notes.txt", "out.png"}) WriteBytes(work / name, "x");
    fs::create_directory(work / "books");
    const fs::path script = prefix / "share/bash-completion/completions/qhltool";
    using V = std::vector<std::string>;
    // The offers depend on the command and on what is already typed: a second argument to topics
    // gets none, the argument after render's topic gets PNG files, and --w completes for render
    // but not for check.
    const struct {
        std::string line;
        V offered;
    } cases[] = {
        {"qhltool ", V{"check", "rebuild", "render", "topics"}},
        {"qhltool re", V{"rebuild", "render"}},
        {"qhltool -", V{"--", "--help", "--version", "-h"}},
        {"qhltool topics ", V{"books", "guide.qhl"}},
        {"qhltool topics guide.qhl ", V{}},
        {"qhltool render guide.qhl 3 ", V{"books", "out.png"}},
        {"qhltool render guide.qhl --w", V{"--width"}},
        {"qhltool render --top 4 guide.qhl Title --h", V{"--height", "--help"}},
        {"qhltool check --w", V{}},
    };
    for (const auto& c : cases) EXPECT_EQ(Completions(script, work, c.line), c.offered) << c.line;
}

TEST_F(InstallTree, TheMimeDatabaseKnowsHelpFilesByNameAndByTheirIndexLine) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    if (!HaveCommand("update-mime-database")) GTEST_SKIP() << "update-mime-database is not installed (package shared-mime-info)";
    ScratchFolder workFolder("quill-mime");
    const fs::path work = workFolder.Path();
    fs::create_directories(work / "share/mime/packages");
    fs::create_directories(work / "home");
    // update-mime-database writes its results beside the packages folder, so it works on a copy
    // and the shared installation stays as it was installed.
    fs::copy_file(prefix / "share/mime/packages/quillhlp.xml", work / "share/mime/packages/quillhlp.xml");
    // The database as the desktop reads it: this one first, then the system's.
    const std::string env = "XDG_DATA_HOME=" + Quote((work / "home").string()) +
                            " XDG_DATA_DIRS=" + Quote((work / "share").string() + ":/usr/share") + " ";
    CommandRun update = RunCommand(env + "update-mime-database " + Quote((work / "share/mime").string()));
    EXPECT_EQ(update.status, 0) << update.err;
    EXPECT_EQ(update.err, "") << "the XML is read without complaint";
    // A line of globs2 starts with a weight, which the search leaves out, so any weight will do.
    EXPECT_NE(ReadBytes(work / "share/mime/globs2").find("application/x-quill-help:*.qhl"), std::string::npos);

    // Without gio the test is not skipped, because the checks above have already run and count.
    if (!HaveCommand("gio")) {
        std::fprintf(stderr, "gio is not installed (package libglib2.0-bin): files are not typed by content\n");
    } else {
        std::string guide = ReadBytes(SourceDir() / "kit" / "quillhlp.qhl");
        // The same guide is tried with and without its extension, and plain text likewise, so name
        // and content are each tested alone.
        struct Case {
            const char* name;
            std::string bytes;
            const char* type;
            const char* why;
        } cases[] = {
            {"guide.qhl", guide, "application/x-quill-help", "by its name"},
            {"guide", guide, "application/x-quill-help", "by its first index line"},
            {"notes.qhl", "some notes\n", "application/x-quill-help", "the name is enough"},
            {"notes", "00001020 is a number, not an index line\n", "text/plain", "a number alone is not an index"},
        };
        for (const Case& c : cases) {
            WriteBytes(work / c.name, c.bytes);
            CommandRun run =
                RunCommand(env + "gio info -a standard::content-type " + Quote((work / c.name).string()));
            // The line end closes the match, so a longer type that merely begins with the expected
            // one does not pass.
            EXPECT_NE(run.out.find(std::string("standard::content-type: ") + c.type + "\n"), std::string::npos)
                << c.name << ": " << c.why << "\n" << run.out << run.err;
        }
    }
}

TEST_F(InstallTree, ManPagesFormatCleanlyAndNameThemselves) {
    if (!HaveCommand("groff")) GTEST_SKIP() << "groff is not installed (package groff-base)";
    for (const auto& entry : fs::recursive_directory_iterator(prefix / kManDir)) {
        if (!entry.is_regular_file()) continue;
        std::string page = Quote(entry.path().string());
        // -z suppresses the formatted page and -ww turns on all warnings, so what groff has to say
        // arrives on the error output. The status is that of groff, the last command of the
        // pipeline.
        CommandRun run = RunCommand("gzip -dc " + page + " | groff -man -ww -z -Tutf8");
        EXPECT_EQ(run.status, 0) << entry.path();
        EXPECT_EQ(run.err, "") << entry.path() << ": groff's warnings";
        // whatis and apropos find a page through its NAME line.
        if (HaveCommand("lexgrog")) {
            CommandRun name = RunCommand("lexgrog " + page);
            EXPECT_EQ(name.status, 0) << entry.path() << "\n" << name.out << name.err;
        }
    }
}

// Runs the viewer without a display from an empty folder.
CommandRun RunViewerElsewhere(const fs::path& viewer, const std::string& args = "") {
    // The folder is empty, so a guide cannot be picked up from the working directory. It has to
    // exist until the command returns, which is why it is held in a local variable.
    ScratchFolder elsewhereFolder("quill-elsewhere");
    const fs::path elsewhere = elsewhereFolder.Path();
    // args is added unquoted so that the shell splits it: "quillhlp.qhl 0" reaches the viewer as a
    // file and a topic.
    CommandRun run = RunCommand("cd " + Quote(elsewhere.string()) + " && QUILL_SCREEN=headless " + Quote(viewer.string()) +
                         (args.empty() ? "" : " " + args));
    return run;
}

TEST_F(InstallTree, TheViewerWithNoArgumentOpensTheInstalledGuideFromAnyFolder) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    CommandRun run = RunViewerElsewhere(prefix / kBinDir / "quillhlp");
    EXPECT_EQ(run.status, 0);
    // On the headless screen the text of an error box arrives on the error output, as the expected
    // lines of the next test show.
    EXPECT_EQ(run.err, "") << "no error box: the guide was found";
}

TEST_F(InstallTree, TheViewerReadsTheGuideOfItsOwnInstallation) {
    // Other installations with other guides: the viewer must read the one beside
    // its own binary folder, which the errors it reports show.
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    std::string farHeading = "00000000 <P>Far\r\n";
    // The 31 empty lines push the heading beyond the 30 lines that the expected message names.
    for (int i = 0; i < 31; i++) farHeading += "\r\n";
    farHeading += "<P>Far\r\nA heading 31 lines after its index entry.\r\n";
    struct Case {
        const char* why;
        bool hasGuide;
        std::string guide;
        const char* args;
        int status;
        std::string err;
    } cases[] = {
        {"no guide in the data folder", false, "", "", 1, "(   1) got problem 8 The file quillhlp.qhl was not found\n"},
        {"a guide whose index entry lies far before its heading, shown at that topic", true, farHeading,
         "quillhlp.qhl 0", 0, "(   1) got problem 1 index entry too far off (>30 lines)\n"},
    };
    for (const Case& c : cases) {
        ScratchFolder otherFolder("quill-other");
        const fs::path other = otherFolder.Path();
        fs::create_directories(other / kBinDir);
        fs::create_directories(other / kDataDir);
        // Just the program is copied, to the same place relative to the new prefix, so the data
        // folder beside it is the one under test.
        fs::copy_file(prefix / kBinDir / "quillhlp", other / kBinDir / "quillhlp");
        if (c.hasGuide) WriteBytes(other / kDataDir / "quillhlp.qhl", c.guide);
        CommandRun run = RunViewerElsewhere(other / kBinDir / "quillhlp", c.args);
        EXPECT_EQ(run.status, c.status) << c.why;
        EXPECT_EQ(run.err, c.err) << c.why;
    }
}

}  // namespace
