/*
 * Looks for a program directory by directory and decides whether the hit may be run. The
 * environment is first captured in a ProgramSearch, so the search itself depends only on that
 * value and the file system. findProgram() turns the name into candidate file names and PATH into
 * directories, then remembers the first hit and the first one from an absolute entry. Comparing
 * the two settles the result.
 */
#include "program_search.hpp"
#include "text.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace parcelot {
namespace fs = std::filesystem;

namespace {

// Keeps empty parts: "a::b" gives "a", "" and "b", and empty text gives one empty part. After the
// last separator end is npos, and substr cuts the oversized count to what remains.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool isRunnable(const fs::path& candidate, bool windowsRules) {
    std::error_code ec;
    // With an error code the test does not throw; a missing or unreadable path simply counts as
    // not found.
    if (!fs::is_regular_file(candidate, ec)) return false;
    if (windowsRules) return true;
#ifdef _WIN32
    return true;
#else
    return ::access(candidate.c_str(), X_OK) == 0;
#endif
}

// The names to try in one directory: on Windows the name as given when it already carries one of
// the PATHEXT extensions, then the name with each extension in order.
std::vector<std::string> candidateNames(std::string_view name, const ProgramSearch& search) {
    if (!search.windowsRules) return {std::string(name)};
    std::vector<std::string> extensions;
    // PATHEXT entries may lack the dot: "EXE" becomes ".EXE", and empty entries are dropped.
    for (auto& ext : split(search.pathExt.empty() ? ".COM;.EXE;.BAT;.CMD" : search.pathExt, ';')) {
        if (!ext.empty()) extensions.push_back(ext.front() == '.' ? ext : "." + ext);
    }
    std::vector<std::string> names;
    // Case is ignored in the comparison only. With ".COM;.EXE", "tool.exe" yields "tool.exe",
    // "tool.exe.COM" and "tool.exe.EXE", while "tool" yields just "tool.COM" and "tool.EXE".
    const std::string lowered = lower(name);
    for (const auto& ext : extensions) {
        if (lowered.ends_with(lower(ext))) {
            names.emplace_back(name);
            break;
        }
    }
    for (const auto& ext : extensions) names.push_back(std::string(name) + ext);
    return names;
}

std::optional<fs::path> findIn(const fs::path& dir, const std::vector<std::string>& names, bool windowsRules) {
    for (const auto& candidate : names) {
        fs::path full = dir / candidate;
        if (isRunnable(full, windowsRules)) return full;
    }
    return std::nullopt;
}

} // namespace

ProgramSearch programSearchFromEnvironment() {
    ProgramSearch search;
    const char* path = std::getenv("PATH");
    // An unset PATH becomes an empty one, which findProgram() reads as a single entry for the
    // current directory.
    search.path = path ? path : "";
#ifdef _WIN32
    const char* pathExt = std::getenv("PATHEXT");
    search.pathExt = pathExt ? pathExt : "";
    search.windowsRules = true;
#endif
    std::error_code ec;
    search.currentDir = fs::current_path(ec);
    return search;
}

Outcome<fs::path> findProgram(std::string_view name, const ProgramSearch& search) {
    const std::string context = "exec: \"" + std::string(name) + "\"";
    const auto names = candidateNames(name, search);

    // Directories in search order, each marked by whether it is an absolute PATH entry.
    std::vector<std::pair<fs::path, bool>> dirs;
    if (search.windowsRules) dirs.emplace_back(search.currentDir, false);
    for (const auto& entry : split(search.path, search.windowsRules ? ';' : ':')) {
        // An empty PATH entry means the current directory, and so counts as relative.
        fs::path dir = entry.empty() ? fs::path(".") : fs::path(entry);
        bool absolute = dir.is_absolute();
        dirs.emplace_back(absolute ? dir : search.currentDir / dir, absolute);
    }

    std::optional<fs::path> first;
    bool firstIsAbsolute = false;
    std::optional<fs::path> firstAbsolute;
    // Later relative hits are ignored, and the loop stops at the first absolute one. With PATH
    // "bin:/usr/bin" in /work, a hit in /work/bin becomes first and the search goes on to /usr/bin
    // for firstAbsolute.
    for (const auto& [dir, absolute] : dirs) {
        auto found = findIn(dir, names, search.windowsRules);
        if (!found) continue;
        if (!first) {
            first = found;
            firstIsAbsolute = absolute;
        }
        if (absolute) {
            firstAbsolute = found;
            break;
        }
    }
    if (!first) {
        return failure(context, std::errc::no_such_file_or_directory, "executable file not found in PATH");
    }
    if (firstIsAbsolute) return Outcome<fs::path>(boost::system::in_place_value, *first);
    std::error_code ec;
    // Compares the files rather than the path texts, so a link to the same file passes. If the
    // comparison fails with an error it returns false, and the program is refused.
    if (firstAbsolute && fs::equivalent(*first, *firstAbsolute, ec)) {
        return Outcome<fs::path>(boost::system::in_place_value, *firstAbsolute);
    }
    return failure(context, std::errc::permission_denied,
                   "refusing to run " + first->string() + ", found relative to the current directory");
}

} // namespace parcelot
