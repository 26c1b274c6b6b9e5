// The Debian package, built with CPack from this build: its fields, its file
// list, and the viewer it carries opening the guide it carries.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "dist_test_support.h"

namespace {

using namespace dist_test;

// Runs CPack once for the whole suite, then examines the resulting .deb through dpkg-deb, lintian
// and appstreamcli. The suite set-up leaves its outcome in static members: a reason to skip, or
// the path of the package and the build log. SetUp turns that outcome into a skip or a failure
// before a test body starts, so the bodies can use the package without checking for it.
// Expectations that depend on a program go through Built, so a build without the viewer is held
// only to what it has. Tests that unpack the package do so in differently named subfolders of the
// shared temporary folder, so they do not depend on their order.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"}) {
            if (!HaveCommand(tool)) {
                skipReason = std::string(tool) + " is not installed (package dpkg-dev): no package is built";
                return;
            }
        }
        // Made only after the tools are found, so on an early return the folder stays empty and
        // the tear-down has nothing to remove.
        folder = MakeTempFolder("quill-package");
        // CPackConfig.cmake is named without a folder, so the command must run in the build
        // folder; -B sends the package to the temporary one.
        CommandRun run = RunCommand("cd " + Quote(BinaryDir().string()) + " && " + Quote(QUILL_CPACK_COMMAND) +
                             " -G DEB --config CPackConfig.cmake -B " + Quote(folder.string()));
        buildLog = run.out + run.err;
        // The .deb itself decides whether the build worked, not cpack's exit status: with none
        // found, deb stays empty and SetUp fails with the log.
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".deb") deb = entry.path();
    }
    static void TearDownTestSuite() {
        // With an error code remove_all reports a failure instead of throwing, so a leftover
        // folder cannot fail the suite.
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_FALSE(deb.empty()) << "cpack made no package:\n" << buildLog;
    }
    // Drops the newline that ends dpkg-deb's output: "quill-kit\n" has 10 characters and the first
    // 9 are returned. Empty output is answered first, because size() - 1 would wrap around on it.
    // The name goes to the shell unquoted, so pass plain field names only.
    static std::string Field(const std::string& name) {
        CommandRun run = RunCommand("dpkg-deb -f " + Quote(deb.string()) + " " + name);
        return run.out.empty() ? "" : run.out.substr(0, run.out.size() - 1);
    }
    static inline std::string skipReason, buildLog;
    static inline fs::path folder, deb;
};

// Whether this build has the program, or the kit has the file.
bool Built(const std::string& name) {
    return fs::exists(BinaryDir() / "bin" / name) || fs::exists(SourceDir() / "kit" / name);
}

TEST_F(Package, SaysWhatItIsAndWhatItNeeds) {
    EXPECT_EQ(Field("Package"), "quill-kit");
    EXPECT_NE(Field("Version"), "");
    EXPECT_NE(Field("Maintainer").find('<'), std::string::npos) << "a name and an address: " << Field("Maintainer");
    EXPECT_NE(Field("Description"), "");
    // Names are looked for as substrings, so "libsdl2" also matches a package name that goes on
    // with a version suffix.
    std::string depends = Field("Depends");
    // The scan of the programs finds the C++ run-time; the font is named by hand.
    for (const char* needed : {"libc6", "libstdc++6", "fonts-dejavu-core"})
        EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    if (Built("quillhlp")) {
        for (const char* needed : {"libsdl2", "libfreetype", "libfontconfig", "libpng"})
            EXPECT_NE(depends.find(needed), std::string::npos) << needed << " in " << depends;
    }
}

TEST_F(Package, HoldsTheInstallationAndNoInstallerOnThePath) {
    CommandRun list = RunCommand("dpkg-deb -c " + Quote(deb.string()));
    ASSERT_EQ(list.status, 0) << list.err;
    std::set<std::string> files, onPath;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);) {
        // "-rwxr-xr-x root/root 12345 2026-12-31 05:00 ./usr/bin/quillhlp"
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        // Checked before directories are passed over, so they must belong to root too.
        EXPECT_EQ(owner, "root/root") << path;
        if (mode[0] != '-') continue;
        files.insert(path);
        // For the sample line above, the parent is "./usr/bin" and "quillhlp" goes into onPath.
        if (fs::path(path).parent_path() == "./usr/bin") onPath.insert(fs::path(path).filename().string());
    }
    std::string kit = std::string("./usr/") + kKitDir;
    // The first of a pair is the name given to Built, not always the file's own: the manual pages
    // and the desktop entry hang on the program they serve. Names repeat, hence a list of pairs
    // and not a map.
    std::vector<std::pair<const char*, std::string>> expected = {
        {"quillhlp", "./usr/bin/quillhlp"},
        {"qhltool", "./usr/bin/qhltool"},
        {"quillhlp.qhl", std::string("./usr/") + kDataDir + "/quillhlp.qhl"},
        {"install", kit + "/install"},
        {"install.inf", kit + "/install.inf"},
        {"command.com", kit + "/command.com"},
        {"quillhlp", kit + "/quillhlp"},
        {"quillhlp", "./usr/share/applications/quillhlp.desktop"},
        {"quillhlp", "./usr/share/mime/packages/quillhlp.xml"},
        {"quillhlp", "./usr/share/icons/hicolor/48x48/apps/quillhlp.png"},
        {"quillhlp", "./usr/share/man/man1/quillhlp.1.gz"},
        {"quillhlp", "./usr/share/man/man5/qhl.5.gz"},
        {"install", "./usr/share/man/man7/quill-install.7.gz"},
        {"quillhlp", "./usr/share/metainfo/org.quill_kit.quillhlp.metainfo.xml"},
        {"qhltool", "./usr/share/bash-completion/completions/qhltool"},
    };
    for (const auto& [program, path] : expected)
        if (Built(program)) {
            EXPECT_EQ(files.count(path), 1u) << path;
        }
    for (const char* doc : {"./usr/share/doc/quill-kit/copyright", "./usr/share/doc/quill-kit/changelog.gz"})
        EXPECT_EQ(files.count(doc), 1u) << doc;
    std::set<std::string> programs;
    for (const char* program : {"quillhlp", "qhltool"})
        if (Built(program)) programs.insert(program);
    // The sets must be equal, so an extra command in /usr/bin fails as surely as a missing one.
    EXPECT_EQ(onPath, programs) << "install must not hide the system's install command";
}

// What Debian's package checker finds, down to its informational tags: the
// missing hardening and unstripped sections it reports are only informational.
TEST_F(Package, LintianFindsNothingToMend) {
    if (!HaveCommand("lintian")) GTEST_SKIP() << "lintian is not installed (scripts/setup installs it)";
    if (!QUILL_HARDENED_BUILD) GTEST_SKIP() << "a debug or sanitizer build: its programs lack the release hardening";
    // The single quotes keep the shell from reading > as a redirection to a file named "=info".
    CommandRun run = RunCommand("lintian --display-level '>=info' --fail-on error,warning,info --tag-display-limit 0 " +
                                Quote(deb.string()));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "") << "lintian's findings";
}

TEST_F(Package, ItsSoftwareCentresEntryIsValid) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    if (!HaveCommand("appstreamcli")) GTEST_SKIP() << "appstreamcli is not installed (scripts/setup installs it)";
    fs::path root = folder / "metainfo";
    ASSERT_EQ(RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string())).status, 0);
    CommandRun run = RunCommand("appstreamcli validate --no-net --pedantic " +
                                Quote((root / "usr/share/metainfo/org.quill_kit.quillhlp.metainfo.xml").string()));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // The closing quote is part of the search, so version 1.2 is not satisfied by an entry for
    // 1.20.
    EXPECT_NE(ReadBytes(root / "usr/share/metainfo/org.quill_kit.quillhlp.metainfo.xml")
                  .find("<release version=\"" + Field("Version") + "\""),
              std::string::npos)
        << "the package's own version";
}

// The package installs under /usr whatever prefix the build was configured
// for: a viewer copied out of it looks for its guide there too.
TEST_F(Package, AViewerCopiedOutOfItLooksForTheGuideWhereThePackagePutsIt) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    fs::path root = folder / "copied";
    ASSERT_EQ(RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string())).status, 0);
    ASSERT_TRUE(fs::exists(root / "usr" / kDataDir / "quillhlp.qhl"));
    std::string program = ReadBytes(root / "usr/bin/quillhlp");
    // The viewer is not run here; its bytes are searched. The zero byte makes the match end where
    // a C string ends, so a longer path that merely begins with the data folder does not count. It
    // is built with std::string(1, '\0') because appending the literal "\0" would add nothing.
    EXPECT_NE(program.find("/usr/" + std::string(kDataDir) + std::string(1, '\0')), std::string::npos)
        << "the package's data folder is not among the viewer's";
}

TEST_F(Package, ItsViewerOpensItsGuide) {
    if (!Built("quillhlp")) GTEST_SKIP() << "no viewer in this build";
    // The viewer starts in an empty folder without a file argument, so it cannot pick up the guide
    // from the current folder.
    fs::path root = folder / "root", elsewhere = folder / "elsewhere";
    fs::create_directories(elsewhere);
    CommandRun unpack = RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string()));
    ASSERT_EQ(unpack.status, 0) << unpack.err;
    CommandRun run = RunCommand("cd " + Quote(elsewhere.string()) + " && QUILL_SCREEN=headless " +
                         Quote((root / "usr/bin/quillhlp").string()));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "") << "no error box: the packaged guide was found";
}

}  // namespace
