#include "launcher.hpp"

#include "platform/platform.hpp"
#include "program_search.hpp"

#include <cstdlib>

namespace parcelot {
namespace {

// How a box ends where there is no terminal to press a key in (a desktop entry's launch without a
// dialog tool): only a signal stops the server, so the page stays reachable meanwhile.
constexpr std::string_view unattendedEnding =
    "No terminal is attached, so Parcelot keeps serving until it is sent SIGINT or SIGTERM.";

} // namespace

std::optional<Failure> openBrowser(const std::string& url) {
    auto opener = platform::urlOpener();
    auto program = findProgram(opener.program, programSearchFromEnvironment());
    if (!program) return program.error();
    // The URL must come last: on Windows rundll32 expects url.dll,FileProtocolHandler before it.
    auto args = opener.leadingArgs;
    args.push_back(url);
    return platform::startDetached(*program, args);
}

std::string terminalServingText(std::string_view url) {
    return "Parcelot is open in your browser at " + std::string(url) +
           "\n\nWhen you are finished, press Enter (or Ctrl+C) to close Parcelot.";
}

std::string unattendedServingText(std::string_view url) {
    return "Parcelot is open in your browser at " + std::string(url) + "\n\n" + std::string(unattendedEnding);
}

std::string formatFailure(std::string_view format, const Failure& failure) {
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // At the last character substr yields just that one, so a trailing "%" is copied as it
        // stands. Inserted failure text is not scanned again.
        if (format.substr(i, 2) == "%v") {
            out += failure.text();
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

void fatal(std::string_view format, const Failure& failure, std::string_view advice, Serving serving) {
    std::string text = formatFailure(format, failure);
    if (!advice.empty()) text += "\n\n" + std::string(advice);
    // A terminal has no OK button: it names the key that closes the box.
    platform::messageBox(text, caption, platform::errorStyle, text + "\n\nPress Enter to close Parcelot.",
                         serving == Serving::yes ? text + "\n\n" + std::string(unattendedEnding) : std::string());
    std::_Exit(1);
}

} // namespace parcelot
