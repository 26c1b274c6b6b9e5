// The Debian package built from the sources as a Debian packager builds it:
// debian/ on debhelper's CMake support, dpkg-buildpackage -us -uc -b in a copy
// of the sources. It must be lintian-clean, come with its debug symbols, and
// hold exactly what the CPack package of this build holds.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "dist_test_support.h"

namespace {

using namespace dist_test;

// The files of a package, "mode path" each, the package's root left out.
std::set<std::string> Contents(const fs::path& deb) {
    CommandRun list = RunCommand("dpkg-deb -c " + Quote(deb.string()));
    std::set<std::string> files;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        if (path != "./") files.insert(mode + " " + path);
    }
    return files;
}

class SourcePackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The sanitizer build's run would build the very same package again.
        if (!QUILL_HARDENED_BUILD) {
            skipReason = "built by the optimised build's test run; the sources are the same";
            return;
        }
        for (const char* tool : {"dpkg-buildpackage", "dh", "lintian", "dpkg-deb"}) {
            if (!HaveCommand(tool)) {
                skipReason = std::string(tool) + " is not installed (scripts/setup installs it)";
                return;
            }
        }
        CommandRun deps = RunCommand("cd " + Quote(SourceDir().string()) + " && dpkg-checkbuilddeps");
        if (deps.status != 0) {
            skipReason = "the build dependencies of debian/control are missing: " + deps.err;
            return;
        }
        folder = MakeTempFolder("quill-source-package");
        fs::path tree = folder / ("quill-kit-" + std::string(QUILL_VERSION));
        fs::create_directories(tree);
        // The sources as they are now: in a checkout, the files git knows of,
        // with their changes, and new ones it does not ignore; otherwise every
        // file but the build folders.
        std::string source = Quote(SourceDir().string()), to = Quote(tree.string());
        CommandRun copy = RunCommand(
            "cd " + source + " && if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then "
            "git ls-files -z --cached --others --exclude-standard | "
            "tar -cf - --null -T - --ignore-failed-read 2>/dev/null; "
            "else tar -cf - --exclude='./build*' --exclude='./obj-*' .; fi | tar -xf - -C " + to);
        if (copy.status != 0) {
            buildLog = "the sources could not be copied: " + copy.err;
            return;
        }
        // Four compilers at once, and none of an outer make's jobs.
        CommandRun build = RunCommand("cd " + to + " && env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL "
                                      "DEB_BUILD_OPTIONS=parallel=4 dpkg-buildpackage -us -uc -b");
        buildLog = build.out + build.err;
        if (build.status != 0) return;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("quill-kit_", 0) == 0 && entry.path().extension() == ".deb") deb = entry.path();
            if (name.rfind("quill-kit-dbgsym_", 0) == 0) dbgsym = entry.path();
            if (entry.path().extension() == ".changes") changes = entry.path();
        }
        CommandRun cpack = RunCommand("cd " + Quote(BinaryDir().string()) + " && " + Quote(QUILL_CPACK_COMMAND) +
                                      " -G DEB --config CPackConfig.cmake -B " + Quote((folder / "cpack").string()));
        for (const auto& entry : fs::directory_iterator(folder / "cpack"))
            if (entry.path().extension() == ".deb") cpackDeb = entry.path();
        if (cpackDeb.empty()) buildLog += cpack.out + cpack.err;
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    void SetUp() override {
        if (!skipReason.empty()) GTEST_SKIP() << skipReason;
        ASSERT_FALSE(deb.empty()) << "dpkg-buildpackage made no package:\n" << buildLog;
    }
    static inline std::string skipReason, buildLog;   // why nothing was built; what the build said
    static inline fs::path folder, deb, dbgsym, changes, cpackDeb;
};

TEST_F(SourcePackage, LintianFindsNothingToMend) {
    ASSERT_FALSE(changes.empty());
    CommandRun run = RunCommand("lintian --display-level '>=info' --fail-on error,warning,info --tag-display-limit 0 " +
                                Quote(changes.string()));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "") << "lintian's findings";
}

TEST_F(SourcePackage, ComesWithTheDebugSymbolsOfEveryProgram) {
    ASSERT_FALSE(dbgsym.empty()) << "no quill-kit-dbgsym package";
    if (!HaveCommand("readelf")) GTEST_SKIP() << "readelf is not installed (package binutils)";
    std::set<std::string> debugFiles = Contents(dbgsym);
    fs::path root = folder / "root";
    ASSERT_EQ(RunCommand("dpkg-deb -x " + Quote(deb.string()) + " " + Quote(root.string())).status, 0);
    int programs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || ReadBytes(entry.path()).compare(0, 4, "\x7f" "ELF") != 0) continue;
        programs++;
        // The debugger finds a program's symbols by its build id: .build-id/ab/cdef....debug.
        std::string notes = RunCommand("readelf -n " + Quote(entry.path().string())).out;
        size_t at = notes.find("Build ID: ");
        ASSERT_NE(at, std::string::npos) << entry.path();
        std::string id = notes.substr(at + 10, notes.find('\n', at) - at - 10);
        ASSERT_GT(id.size(), 2u) << entry.path();
        std::string debug = "-rw-r--r-- ./usr/lib/debug/.build-id/" + id.substr(0, 2) + "/" + id.substr(2) + ".debug";
        EXPECT_EQ(debugFiles.count(debug), 1u) << entry.path() << ": " << debug;
    }
    EXPECT_EQ(programs, 5) << "quillhlp and qhltool, and the kit's install, command.com and quillhlp";
}

TEST_F(SourcePackage, HoldsWhatTheCPackPackageHolds) {
    ASSERT_FALSE(cpackDeb.empty()) << buildLog;
    EXPECT_EQ(Contents(deb), Contents(cpackDeb));
    // The maintainer is whoever publishes the CPack package (QUILL_MAINTAINER).
    for (const char* field : {"Package", "Version", "Architecture", "Section", "Recommends", "Description"}) {
        CommandRun a = RunCommand("dpkg-deb -f " + Quote(deb.string()) + " " + field);
        CommandRun b = RunCommand("dpkg-deb -f " + Quote(cpackDeb.string()) + " " + field);
        EXPECT_EQ(a.out, b.out) << field;
    }
}

}  // namespace
