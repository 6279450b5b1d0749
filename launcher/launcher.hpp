#pragma once
// The launcher's own steps around the platform layer: opening the browser and failing loudly.

#include "failure.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace parcelot {

inline constexpr std::string_view caption = "Parcelot";
inline constexpr std::string_view servingText =
    "Parcelot is open in your browser.\n\nWhen you are finished, click OK to close Parcelot.";

// The same for a terminal, which has no OK button, with the page's address for a browser that did
// not open or a tab that was closed.
std::string terminalServingText(std::string_view url);

// The same where nobody is at a terminal to press a key: the server then runs until it is stopped.
std::string unattendedServingText(std::string_view url);

// Starts the system's URL opener on `url` without waiting for it.
std::optional<Failure> openBrowser(const std::string& url);

// `format` with each "%v" replaced by the failure's text.
std::string formatFailure(std::string_view format, const Failure& failure);

// Whether the server answers while an error box shows, so that the page can be opened by hand.
enum class Serving { no, yes };

// Shows the failure in an error box, followed by `advice` on a paragraph of its own when there is
// any, and ends the process with status 1 once it is dismissed. With no window system and no
// terminal, a box while serving waits for a signal; one without a server ends at once.
[[noreturn]] void fatal(std::string_view format, const Failure& failure, std::string_view advice = {},
                        Serving serving = Serving::no);

} // namespace parcelot
