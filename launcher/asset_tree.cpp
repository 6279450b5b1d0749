/*
 * Answers file and folder lookups from one vector of embedded files sorted by path. The
 * constructor sorts it once; subtree shares the same vector and changes just the prefix, and open
 * puts that prefix before the name and searches by bisection. Both check the name first. Contents
 * are handed out as views, so the embedded bytes must outlive the tree and its nodes.
 */
#include "asset_tree.hpp"

#include "utf8.hpp"

#include <algorithm>

namespace parcelot {

bool isValidTreePath(std::string_view name) {
    if (!isValidUtf8(name)) return false;
    if (name == ".") return true;
    if (name.empty()) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t end = name.find('/', start);
        // At the last element end is npos, and substr cuts the huge count down to what is left.
        std::string_view element = name.substr(start, end - start);
        // The empty check also catches leading, doubled and trailing slashes: "a/" splits into "a"
        // and "".
        if (element.empty() || element == "." || element == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

AssetTree::AssetTree(std::span<const EmbeddedFile> files) {
    std::vector<EmbeddedFile> sorted(files.begin(), files.end());
    // open relies on this order twice: for its binary searches and for finding a folder's files
    // side by side.
    std::sort(sorted.begin(), sorted.end(),
              [](const EmbeddedFile& a, const EmbeddedFile& b) { return a.path < b.path; });
    files_ = std::make_shared<const std::vector<EmbeddedFile>>(std::move(sorted));
}

Outcome<AssetTree> AssetTree::subtree(std::string_view dir) const {
    if (!isValidTreePath(dir)) {
        return failure("sub " + std::string(dir), std::errc::invalid_argument, "invalid name");
    }
    AssetTree sub = *this;
    // The prefix keeps its closing slash so that names can be appended directly: "a" and then "b"
    // give "a/b/".
    if (dir != ".") sub.prefix_ = prefix_ + std::string(dir) + "/";
    return sub;
}

Outcome<TreeNode> AssetTree::open(std::string_view name) const {
    if (!isValidTreePath(name)) {
        return failure("open " + std::string(name), std::errc::invalid_argument, "invalid argument");
    }
    const std::string full = name == "." ? prefix_ : prefix_ + std::string(name);
    const auto& files = *files_;
    auto byPath = [](const EmbeddedFile& f, const std::string& p) { return f.path < p; };

    // An exact match is tried first, so a file wins over a folder of the same name.
    if (name != ".") {
        auto it = std::lower_bound(files.begin(), files.end(), full, byPath);
        if (it != files.end() && it->path == full) return TreeNode{false, it->data, {}};
    }

    // A folder: every file whose path starts with "full/" (or, for the root, with the prefix).
    const std::string folder = name == "." ? prefix_ : full + "/";
    TreeNode node{true, {}, {}};
    for (auto it = std::lower_bound(files.begin(), files.end(), folder, byPath);
         it != files.end() && it->path.starts_with(folder); ++it) {
        std::string_view rest = it->path.substr(folder.size());
        std::size_t slash = rest.find('/');
        // Under folder "a/", the path "a/b/c.js" leaves "b/c.js" and gives folder "b"; "a/d.js"
        // gives file "d.js".
        DirEntry entry{std::string(rest.substr(0, slash)), slash != std::string_view::npos};
        // Files of one subfolder are neighbours in path order, so comparing with the last entry is
        // enough to list it once.
        if (node.entries.empty() || node.entries.back().name != entry.name) {
            node.entries.push_back(std::move(entry));
        }
    }
    // Entries come out in path order, where "a/" sorts after "a.b"; the listing wants name order.
    std::sort(node.entries.begin(), node.entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    // A folder exists through its files, so no entries means not found; an empty root is still a
    // folder.
    if (node.entries.empty() && name != ".") {
        return failure("open " + std::string(name), std::errc::no_such_file_or_directory, "file does not exist");
    }
    return node;
}

} // namespace parcelot
