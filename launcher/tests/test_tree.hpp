#pragma once
// An in-memory tree laid out like the built web app, plus a folder of awkward names.

#include "asset_tree.hpp"

#include <string>

namespace parcelot::test {

// About 1.3 MB of deterministic bytes, like the PDF engine's worker module.
inline const std::string& workerModule() {
    static const std::string data = [] {
        std::string s;
        s.reserve(1'300'000);
        for (std::size_t i = 0; s.size() < 1'300'000; ++i) s += "/*" + std::to_string(i * 2654435761u) + "*/";
        return s;
    }();
    return data;
}

inline AssetTree memoryTree() {
    static const EmbeddedFile files[] = {
        {"dist/index.html", "<!doctype html><div id=\"root\"></div>\n"},
        {"dist/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>\n"},
        {"dist/sample-label.pdf", "%PDF-1."
                                  "3\n0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz012345678"
                                  "9abcdefghijklmnopqrstuvwxyz\n%%EOF\n"},
        {"dist/assets/index-Bsl9iLho.css", "body{margin:0}\n"},
        {"dist/assets/index-rKAf4HAQ.js", "export {};\n"},
        {"dist/assets/pdf.worker.min-CLrFZWeq.mjs", workerModule()},
        {"dist/odd/a&b<c>\"q'.txt", "x"},
        {"dist/odd/Z.txt", "z"},
        {"dist/odd/sub/x.txt", "x"},
        {"dist/odd/noext", "%PDF-1.4 sniffed"},
        {"dist/odd/empty.bin", ""},
        {"dist/odd/index.htm", "not an index"},
    };
    return *AssetTree(files).subtree("dist");
}

} // namespace parcelot::test
