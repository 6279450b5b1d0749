#pragma once
// Finds a program by name the way a shell would, but never hands back one that only a relative
// PATH entry or the current directory supplies, unless it is the very file an absolute PATH
// entry finds too (a planted copy there must not be started in place of the system's).

#include "failure.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace parcelot {

struct ProgramSearch {
    std::string path;          // the PATH value
    std::string pathExt;       // PATHEXT (Windows rules only); empty: ".COM;.EXE;.BAT;.CMD"
    bool windowsRules = false; // ';' separator, current directory first, PATHEXT extensions
    std::filesystem::path currentDir;
};

// The search as this platform does it, from the process environment.
ProgramSearch programSearchFromEnvironment();

Outcome<std::filesystem::path> findProgram(std::string_view name, const ProgramSearch& search);

} // namespace parcelot
