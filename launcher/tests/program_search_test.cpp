/*
 * Runs findProgram over small directory trees on disk and checks which file it picks or why it
 * refuses. Each test gets a fresh root with two absolute PATH folders and a separate current
 * directory. The two builders turn a PATH string into a ProgramSearch for either rule set, so the
 * Windows rules are exercised without Windows. Files must be made before the search that should
 * see them, and later steps in a test build on files left by earlier ones.
 */
#include "program_search.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace parcelot;
namespace fs = std::filesystem;

namespace {

class ProgramSearchTest : public testing::Test {
  protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("program-search-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        for (auto dir : {"abs1", "abs2", "cwd", "cwd/rel"}) fs::create_directories(root / dir);
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path make(const fs::path& relative, bool executable = true) {
        fs::path file = root / relative;
        std::ofstream(file) << "#!/bin/sh\n";
        // Without the execute bit the file exists but the POSIX rules must not pick it.
        fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return file;
    }
    ProgramSearch posix(std::string path) { return {std::move(path), "", false, root / "cwd"}; }
    ProgramSearch windows(std::string path, std::string ext = "") {
        return {std::move(path), std::move(ext), true, root / "cwd"};
    }
    std::string abs(const char* dir) { return (root / dir).string(); }

    fs::path root;
};

TEST_F(ProgramSearchTest, PosixRules) {
    auto second = make("abs2/opener");
    make("abs1/opener", false); // not executable: passed over
    auto found = findProgram("opener", posix(abs("abs1") + ":" + abs("abs2")));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, second);

    auto missing = findProgram("nothing", posix(abs("abs1")));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().text(), "exec: \"nothing\": executable file not found in PATH");
}

TEST_F(ProgramSearchTest, RelativeEntriesAreRefusedUnlessTheSameFile) {
    auto planted = make("cwd/rel/opener");
    auto refused = findProgram("opener", posix("rel:" + abs("abs1")));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().text().find("relative to the current directory"), std::string::npos);

    make("abs1/opener"); // a different file further along PATH does not make it acceptable
    EXPECT_FALSE(findProgram("opener", posix("rel:" + abs("abs1"))));

    fs::remove(planted);
    // The relative entry now leads to the very file that the absolute entry holds. The search
    // succeeds and reports the path under abs1, not the link.
    fs::create_symlink(root / "abs1/opener", planted);
    auto same = findProgram("opener", posix("rel:" + abs("abs1")));
    ASSERT_TRUE(same) << "the same file as the PATH match is fine";
    EXPECT_EQ(*same, root / "abs1/opener");

    make("cwd/onlyhere");
    // The leading colon makes the first PATH entry empty.
    EXPECT_FALSE(findProgram("onlyhere", posix(":" + abs("abs1")))) << "an empty entry means the current directory";
}

TEST_F(ProgramSearchTest, WindowsRules) {
    make("abs1/rundll32.COM");
    auto exe = make("abs1/rundll32.EXE");
    auto byOrder = findProgram("rundll32", windows(abs("abs1"), ".EXE;.COM"));
    ASSERT_TRUE(byOrder);
    EXPECT_EQ(*byOrder, exe) << "PATHEXT order decides";

    // With no extension list given, built-in defaults apply. Both files exist, and .COM wins here
    // although .EXE won above, so the defaults try .COM first.
    auto defaults = findProgram("rundll32", windows(abs("abs1")));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->filename(), "rundll32.COM");

    make("abs2/tool.cmd");
    auto asGiven = findProgram("tool.cmd", windows(abs("abs2"), ".CMD"));
    ASSERT_TRUE(asGiven) << "a name that already has an extension is tried as it is";
    EXPECT_EQ(asGiven->filename(), "tool.cmd");

    // PATH still names abs1 alone and a good match is there, yet the file in the current directory
    // makes the search fail.
    make("cwd/rundll32.EXE");
    auto shadowed = findProgram("rundll32", windows(abs("abs1"), ".EXE"));
    ASSERT_FALSE(shadowed) << "the current directory is searched first and refused";
}

} // namespace
