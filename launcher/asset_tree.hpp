#pragma once
// A read-only tree of files compiled into the executable. Paths are slash-separated and relative
// to the tree's root; folders exist implicitly as prefixes of file paths. Nothing has a
// modification time.

#include "failure.hpp"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parcelot {

struct EmbeddedFile {
    std::string_view path;
    std::string_view data;
};

struct DirEntry {
    std::string name;
    bool isDir = false;
};

struct TreeNode {
    bool isDir = false;
    std::string_view data;         // a file's bytes
    std::vector<DirEntry> entries; // a folder's entries, in byte order of their names
};

// A name the tree accepts: "." for the root, otherwise non-empty slash-separated elements that
// are not "." or "..", no leading or trailing slash, valid UTF-8.
bool isValidTreePath(std::string_view name);

class AssetTree {
  public:
    AssetTree() = default;
    explicit AssetTree(std::span<const EmbeddedFile> files);

    // The folder `dir` as a tree of its own. Fails only when `dir` is not a valid path; an
    // absent folder gives an empty tree.
    Outcome<AssetTree> subtree(std::string_view dir) const;

    // Opens `name` (a valid path, "." for the root) as a file or a folder.
    Outcome<TreeNode> open(std::string_view name) const;

  private:
    std::shared_ptr<const std::vector<EmbeddedFile>> files_ = std::make_shared<const std::vector<EmbeddedFile>>();
    std::string prefix_; // "" or "folder/.../"
};

// The tree compiled into this executable (defined by generated code).
std::span<const EmbeddedFile> embeddedFiles();

} // namespace parcelot
