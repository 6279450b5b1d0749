// POSIX side of the platform layer: zenity or the terminal for message boxes (or, with neither,
// a wait for a signal), fork and exec for the URL opener, no registry of content types.
#include "platform.hpp"

#include "../program_search.hpp"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace parcelot::platform {
namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

void closeDescriptorsFrom(int first) {
#ifdef __linux__
    if (::close_range(static_cast<unsigned>(first), ~0U, 0) == 0) return;
#endif
    for (int fd = first, last = static_cast<int>(::sysconf(_SC_OPEN_MAX)); fd < last; ++fd) ::close(fd);
}

// In a forked child: standard streams on the null device, no descriptor of ours but the error
// pipe (moved to 3), then exec. Only async-signal-safe calls from here on.
[[noreturn]] void execChild(const char* program, char* const argv[], int errorFd) {
    int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0) {
        ::dup2(devNull, 0);
        ::dup2(devNull, 1);
        ::dup2(devNull, 2);
    }
    if (errorFd != 3) {
        ::dup2(errorFd, 3);
    }
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    closeDescriptorsFrom(4);
    ::execv(program, argv);
    int error = errno;
    [[maybe_unused]] auto written = ::write(3, &error, sizeof error);
    ::_exit(127);
}

// A tool that ends unsuccessfully this soon after it started never reached the user: a browser
// opener without a browser, a dialog tool that cannot open the display. One that ends later was
// closed by the user, or runs on in the background.
constexpr auto failsAtStartWithin = std::chrono::milliseconds(1500);

// Starts a program with its streams on the null device, in a session of its own when `detach`
// (so that closing our terminal does not end it); its process id, or why it could not be started.
Outcome<pid_t> start(const std::filesystem::path& program, const std::vector<std::string>& args, bool detach) {
    const std::string context = "fork/exec " + program.string();
    std::vector<std::string> owned{program.filename().string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string path = program.string();

    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return failure(context, boost::system::error_code(errno, boost::system::system_category()));

    pid_t child = ::fork();
    if (child < 0) {
        int error = errno;
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return failure(context, boost::system::error_code(error, boost::system::system_category()));
    }
    if (child == 0) {
        ::close(errorPipe[0]);
        if (detach) ::setsid();
        execChild(path.c_str(), argv.data(), errorPipe[1]);
    }
    ::close(errorPipe[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (got > 0) {
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        return failure(context, boost::system::error_code(error, boost::system::system_category()));
    }
    return child;
}

int exitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The child's exit status once it ends, waiting at most `limit`; nothing if it still runs. With
// `stopOnSignal`, SIGINT or SIGTERM sent to us ends the child too (a box nobody can dismiss).
std::optional<int> waitFor(pid_t child, std::optional<std::chrono::milliseconds> limit, bool stopOnSignal = false) {
    const auto deadline = std::chrono::steady_clock::now() + limit.value_or(std::chrono::milliseconds(0));
    while (true) {
        int status;
        pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return exitStatus(status);
        if (ended < 0 && errno != EINTR) return 0;
        if (limit && std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        pollfd signalled{signalPipe[0], POLLIN, 0};
        if (::poll(&signalled, stopOnSignal && signalPipe[0] >= 0 ? 1 : 0, 20) > 0 && (signalled.revents & POLLIN)) {
            ::kill(child, SIGTERM);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return exitStatus(status);
        }
    }
}

bool hasGraphicalSession() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The terminal form of a box: the text on standard error, dismissed by a line on standard input,
// or by SIGINT or SIGTERM. On a terminal, end of input (Ctrl+D) dismisses it too. Without one, as
// when started from a desktop entry with standard input at end of file, nobody can answer: the
// `unattended` text shows instead and only a signal (or a line, should a pipe bring one) ends the
// wait; with no such text the box does not wait at all.
void terminalBox(std::string_view text, std::string_view unattended) {
    const bool terminal = ::isatty(0) == 1;
    std::string line = std::string(terminal || unattended.empty() ? text : unattended) + "\n";
    [[maybe_unused]] auto written = ::write(2, line.data(), line.size());
    if (!terminal && unattended.empty()) return;
    bool reading = true;
    while (true) {
        if (!reading && signalPipe[0] < 0) return;
        pollfd fds[2] = {{signalPipe[0], POLLIN, 0}, {0, POLLIN, 0}};
        int ready = ::poll(fds, reading ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (signalPipe[0] >= 0 && (fds[0].revents & POLLIN)) return;
        if (!reading) continue;
        bool ended = fds[1].revents & (POLLNVAL | POLLERR);
        if (!ended && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buffer[256];
            ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got > 0 && std::memchr(buffer, '\n', static_cast<std::size_t>(got))) return;
            ended = got <= 0;
        }
        if (ended && terminal) return;
        if (ended) reading = false;
    }
}

} // namespace

void initialise() {
    std::signal(SIGPIPE, SIG_IGN);
    if (::pipe2(signalPipe, O_CLOEXEC) == 0) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
}

void reportError(std::string_view text) {
    std::string line = "Parcelot: " + std::string(text) + "\n";
    [[maybe_unused]] auto written = ::write(2, line.data(), line.size());
}

void messageBox(std::string_view text, std::string_view caption, unsigned style, std::string_view terminalText,
                std::string_view unattendedText) {
    if (hasGraphicalSession()) {
        if (auto zenity = findProgram("zenity", programSearchFromEnvironment())) {
            std::vector<std::string> args{style == errorStyle ? "--error" : "--info", "--title=" + std::string(caption),
                                          "--text=" + std::string(text), "--no-markup"};
            const auto started = std::chrono::steady_clock::now();
            if (auto box = start(*zenity, args, false)) {
                int status = waitFor(*box, std::nullopt, true).value_or(0);
                if (status == 0 || std::chrono::steady_clock::now() - started >= failsAtStartWithin) return;
            }
        }
    }
    terminalBox(terminalText.empty() ? text : terminalText, unattendedText);
}

UrlOpener urlOpener() {
#ifdef __APPLE__
    return {"open", {}};
#else
    return {"xdg-open", {}};
#endif
}

std::string openByHandAdvice(std::string_view url) { return "Open " + std::string(url) + " in your browser."; }

std::optional<Failure> startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    auto child = start(program, args, true);
    if (!child) return child.error();
    if (auto status = waitFor(*child, failsAtStartWithin)) {
        if (*status == 0) return std::nullopt;
        return failure(program.filename().string(), std::errc::io_error,
                       "ended with status " + std::to_string(*status));
    }
    // Still running, as an opener that keeps the browser in the foreground does: it is reaped when it ends.
    const pid_t running = *child;
    std::thread([running] {
        while (::waitpid(running, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return std::nullopt;
}

RegisteredTypes registeredContentTypes() { return {}; }

} // namespace parcelot::platform
