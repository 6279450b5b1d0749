#pragma once
// What the launcher needs of the operating system, one implementation per platform.

#include "../content_types.hpp"
#include "../failure.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parcelot::platform {

// Message box styles: OK button with the information or the error icon.
constexpr unsigned informationStyle = 0x40;
constexpr unsigned errorStyle = 0x10;

// Shows a box and blocks until it is dismissed. Where there is no window system the text goes to
// the terminal instead, or `terminalText` when one is given (a terminal has no OK button). Where
// there is no terminal either, `unattendedText` goes to standard error and the box waits for
// SIGINT or SIGTERM; without it the box returns at once.
void messageBox(std::string_view text, std::string_view caption, unsigned style, std::string_view terminalText = {},
                std::string_view unattendedText = {});

// The program that opens a URL in the default browser, and the arguments that go before the URL.
struct UrlOpener {
    std::string program;
    std::vector<std::string> leadingArgs;
};
UrlOpener urlOpener();

// What the box about a browser that did not open adds so that the user can reach the page anyway:
// the address to open by hand where the box is ours to word; nothing where its text is fixed.
std::string openByHandAdvice(std::string_view url);

// Starts `program` with `args` and does not wait for it to end. The child gets the null device as
// its standard streams and no other handle of ours. Success means it was created (and, on POSIX,
// did not end unsuccessfully within a moment, as an opener without a browser does).
std::optional<Failure> startDetached(const std::filesystem::path& program, const std::vector<std::string>& args);

// The machine's registered content types by extension (none where the platform has no registry).
RegisteredTypes registeredContentTypes();

// Tells a developer of an internal failure that the user need not see: standard error on POSIX,
// the debugger's output on Windows.
void reportError(std::string_view text);

// Process-wide set-up before anything else runs.
void initialise();

} // namespace parcelot::platform
