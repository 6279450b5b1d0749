// The build step that compiles a folder into the executable: every file, byte for byte.
#include "asset_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace parcelot;
namespace fs = std::filesystem;

TEST(EmbeddedTree, HoldsTheFolderByteForByte) {
    std::map<std::string, std::string> onDisk;
    const fs::path root = PARCELOT_FIXTURE_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        // Binary mode keeps line ends untouched, which a byte comparison relies on.
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // The embedded paths carry the "dist/" prefix and forward slashes, so the keys are built
        // the same way on each platform.
        onDisk["dist/" + fs::relative(entry.path(), root).generic_string()] = bytes.str();
    }
    std::map<std::string, std::string> embedded;
    for (const auto& file : embeddedFiles()) embedded[std::string(file.path)] = std::string(file.data);
    // Comparing whole maps catches a missing file, an extra one and changed bytes alike.
    EXPECT_EQ(embedded, onDisk);
    // The size floor makes sure the fixture really includes a large file; at() throws if it is
    // absent.
    EXPECT_GT(embedded.at("dist/assets/pdf.worker.min-CLrFZWeq.mjs").size(), 1'000'000u);

    auto worker = AssetTree(embeddedFiles()).subtree("dist")->open("assets/pdf.worker.min-CLrFZWeq.mjs");
    ASSERT_TRUE(worker);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(worker->data.data()) % 16, 0u) << "served in place, aligned";
}
