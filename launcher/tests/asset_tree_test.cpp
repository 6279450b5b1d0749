/*
 * Checks the tree's path rules and its lookups on a small table of made-up files. The first test
 * covers path spelling alone; the second narrows the tree to one folder and opens files, folders
 * and names that must fail, telling the error codes apart.
 */
#include "asset_tree.hpp"

#include <gtest/gtest.h>

using namespace parcelot;

namespace {
// Listed out of name order on purpose of the sorting check below; "other/x" lies outside the
// folder under test.
const EmbeddedFile files[] = {
    {"dist/index.html", "page"}, {"dist/assets/b.js", "b"}, {"dist/assets/a.css", "a"},
    {"dist/a.b", "ab"},          {"other/x", "x"},
};
}

TEST(AssetTree, ValidPaths) {
    for (auto good : {".", "a", "a/b", "a.b/c", "..a", "a..", "a b"}) EXPECT_TRUE(isValidTreePath(good)) << good;
    for (auto bad : {"", "/", "/a", "a/", "a//b", "./a", "a/.", "../a", "a/../b", "\xff"}) {
        EXPECT_FALSE(isValidTreePath(bad)) << bad;
    }
}

TEST(AssetTree, SubtreeAndOpen) {
    AssetTree root(files);
    EXPECT_FALSE(root.subtree("../x"));
    EXPECT_FALSE(root.subtree("/dist"));
    ASSERT_TRUE(root.subtree("missing")) << "an absent folder is not checked";
    EXPECT_FALSE(root.subtree("missing")->open("index.html"));

    auto dist = root.subtree("dist");
    ASSERT_TRUE(dist);
    auto page = dist->open("index.html");
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->isDir);
    EXPECT_EQ(page->data, "page");

    auto top = dist->open(".");
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->isDir);
    std::vector<std::string> names;
    for (const auto& e : top->entries) names.push_back(e.name + (e.isDir ? "/" : ""));
    // Folders are derived from the file paths and sorted among the files by name: "a.b" precedes
    // "assets", as '.' is below 's'.
    EXPECT_EQ(names, (std::vector<std::string>{"a.b", "assets/", "index.html"}));

    auto assets = dist->open("assets");
    ASSERT_TRUE(assets && assets->isDir);
    EXPECT_EQ(assets->entries.front().name, "a.css");

    auto missing = dist->open("x");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, std::errc::no_such_file_or_directory);
    auto invalid = dist->open("a/../b");
    ASSERT_FALSE(invalid);
    // A malformed path has its own code, which RequestHandler answers with 500 instead of 404.
    EXPECT_EQ(invalid.error().code, std::errc::invalid_argument);
    EXPECT_FALSE(dist->open("assets/a.css/x"));
    EXPECT_FALSE(dist->open("x")) << "files outside the subtree are not visible";
}
