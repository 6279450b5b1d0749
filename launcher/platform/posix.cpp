// POSIX side of the platform layer: zenity or the terminal for message boxes, fork and exec for
// the URL opener, no registry of content types.
#include "platform.hpp"

#include "../program_search.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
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

// Runs a program with its streams on the null device. Detached: through an intermediate child
// that exits at once, so the program is reparented and never left as a zombie. Otherwise the
// call waits for the program to end.
std::optional<Failure> spawn(const std::filesystem::path& program, const std::vector<std::string>& args, bool detach) {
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
        if (detach) {
            ::setsid();
            pid_t grandchild = ::fork();
            if (grandchild < 0) {
                int error = errno;
                [[maybe_unused]] auto written = ::write(errorPipe[1], &error, sizeof error);
                ::_exit(127);
            }
            if (grandchild > 0) ::_exit(0);
        }
        execChild(path.c_str(), argv.data(), errorPipe[1]);
    }
    ::close(errorPipe[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (detach || got > 0) {
        int status;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (got > 0) return failure(context, boost::system::error_code(error, boost::system::system_category()));
    if (!detach) {
        int status;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return std::nullopt;
}

bool hasGraphicalSession() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// The terminal form of a box: the text on standard error, dismissed by a line or end of input on
// standard input, or by SIGINT or SIGTERM.
void terminalBox(std::string_view text) {
    std::string line = std::string(text) + "\n";
    [[maybe_unused]] auto written = ::write(2, line.data(), line.size());
    while (true) {
        pollfd fds[2] = {{0, POLLIN, 0}, {signalPipe[0], POLLIN, 0}};
        int ready = ::poll(fds, signalPipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (signalPipe[0] >= 0 && (fds[1].revents & POLLIN)) return;
        if (fds[0].revents & (POLLNVAL | POLLERR)) return;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0 || std::memchr(buffer, '\n', static_cast<std::size_t>(got))) return;
        }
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

void messageBox(std::string_view text, std::string_view caption, unsigned style, std::string_view terminalText) {
    if (hasGraphicalSession()) {
        if (auto zenity = findProgram("zenity", programSearchFromEnvironment())) {
            std::vector<std::string> args{style == errorStyle ? "--error" : "--info", "--title=" + std::string(caption),
                                          "--text=" + std::string(text), "--no-markup"};
            if (!spawn(*zenity, args, false)) return;
        }
    }
    terminalBox(terminalText.empty() ? text : terminalText);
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
    return spawn(program, args, true);
}

RegisteredTypes registeredContentTypes() { return {}; }

} // namespace parcelot::platform
