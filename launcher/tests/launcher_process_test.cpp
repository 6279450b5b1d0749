// The launcher as a real process: a fake URL opener on PATH records what it was given, the
// terminal message box is dismissed through standard input or by a signal.
#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
namespace asio = boost::asio;
using namespace std::chrono_literals;

extern char** environ;

namespace {

constexpr auto patience = 20s; // a guard against hangs, not a speed requirement

struct Launched {
    pid_t pid = -1;
    int stdinFd = -1;
    int stderrFd = -1;
    // Grows with each read and is not cleared, so a later stderrUntil() call also finds text that
    // an earlier call read.
    std::string errors;

    void closeStdin() {
        if (stdinFd >= 0) ::close(stdinFd);
        stdinFd = -1;
    }
    // Waits for the exit status, a line typed on standard input first unless `keepInput` (where it
    // is no terminal, its end alone does not dismiss a box); -1 if the process did not end in time
    // (it is then killed).
    int waitExit(bool keepInput = false) {
        if (!keepInput && stdinFd >= 0) [[maybe_unused]]
            auto sent = ::write(stdinFd, "\n", 1);
        if (!keepInput) closeStdin();
        auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            int status;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }
    // Standard error read so far, waiting until it contains `text` or time runs out.
    const std::string& stderrUntil(std::string_view text) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        char buffer[4096];
        while (errors.find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            ssize_t got = ::read(stderrFd, buffer, sizeof buffer);
            if (got > 0)
                errors.append(buffer, static_cast<std::size_t>(got));
            else
                std::this_thread::sleep_for(10ms);
        }
        return errors;
    }
    // Standard error as far as it has been written, without waiting.
    const std::string& errorsSoFar() {
        char buffer[4096];
        for (ssize_t got; (got = ::read(stderrFd, buffer, sizeof buffer)) > 0;)
            errors.append(buffer, static_cast<std::size_t>(got));
        return errors;
    }
    ~Launched() {
        closeStdin();
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (stderrFd >= 0) ::close(stderrFd);
    }
};

// Standard input: a terminal (a pseudo-terminal the test types into), a pipe, or the null device,
// as a desktop entry starts a program.
enum class Input { terminal, pipe, none };

// A pseudo-terminal: the test's end, and the name of the launcher's.
struct Terminal {
    int ours = -1;
    std::string theirs;
};
Terminal openTerminal() {
    Terminal t;
    t.ours = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (t.ours < 0 || ::grantpt(t.ours) != 0 || ::unlockpt(t.ours) != 0) return {};
    t.theirs = ::ptsname(t.ours);
    return t;
}

std::unique_ptr<Launched> launch(const std::string& path, const fs::path& cwd, std::vector<std::string> extraEnv = {},
                                 Input input = Input::terminal) {
    int in[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return nullptr;
    ::fcntl(err[0], F_SETFL, O_NONBLOCK);
    Terminal terminal = input == Input::terminal ? openTerminal() : Terminal{};
    if (input == Input::terminal && terminal.ours < 0) return nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == Input::none)
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    else if (input == Input::terminal)
        posix_spawn_file_actions_addopen(&actions, 0, terminal.theirs.c_str(), O_RDWR | O_NOCTTY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> env{"PATH=" + path, "HOME=" + cwd.string()};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = PARCELOT_LAUNCHER;
    char* argv[] = {program.data(), nullptr};

    auto launched = std::make_unique<Launched>();
    int rc = posix_spawn(&launched->pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(err[1]);
    if (input == Input::terminal) {
        ::close(in[1]);
        launched->stdinFd = terminal.ours;
    } else {
        launched->stdinFd = in[1];
    }
    launched->stderrFd = err[0];
    if (rc != 0) return nullptr;
    return launched;
}

// Ports on which `pid` listens, read from /proc.
std::set<unsigned> listeningPorts(pid_t pid) {
    std::set<std::string> inodes;
    // Matches the process to its sockets by inode: the links under fd give the inodes that the
    // process holds, and the kernel's TCP table gives the inode and port of each IPv4 socket.
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        // A descriptor may be closed between the listing and this read. The error code then leaves
        // the target empty, and it is passed over instead of throwing.
        std::error_code ec;
        auto target = fs::read_symlink(fd.path(), ec).string();
        // For "socket:[12345]", 14 characters long, this takes 14 - 9 = 5 characters from position
        // 8, giving "12345".
        if (target.starts_with("socket:[")) inodes.insert(target.substr(8, target.size() - 9));
    }
    std::set<unsigned> ports;
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(tcp, line);
    while (std::getline(tcp, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retrans, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retrans >> uid >> timeout >> inode;
        // State 0A is a listening socket. The local address is hexadecimal, as in "0100007F:1F90",
        // where the part after the colon is port 8080.
        if (state == "0A" && inodes.count(inode))
            ports.insert(std::stoul(local.substr(local.find(':') + 1), nullptr, 16));
    }
    return ports;
}

// The pid exists before the launcher has opened its socket, so the ports are polled. An empty set
// means nothing listened in time.
std::set<unsigned> waitForListener(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + patience;
    std::set<unsigned> ports;
    while ((ports = listeningPorts(pid)).empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    return ports;
}

// One request over loopback; the whole response, or the error's text.
std::string fetch(unsigned port, const std::string& request) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)}, ec);
    if (ec) return "error: " + ec.message();
    asio::write(socket, asio::buffer(request), ec);
    std::string response;
    asio::read(socket, asio::dynamic_buffer(response), ec);
    return response;
}

// The same, giving up after `limit`: a server that stopped accepting leaves the connection
// waiting in its queue for ever.
std::string fetchWithin(unsigned port, const std::string& request, std::chrono::milliseconds limit) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    std::string response;
    // Each step starts the next from its handler, and a failure starts nothing more, so the
    // context runs out of work and the response stays as it is. The handlers hold references to
    // locals and to `request`, which is sound because they run only inside run_for() below.
    socket.async_connect({asio::ip::address_v4::loopback(), static_cast<unsigned short>(port)}, [&](auto ec) {
        if (ec) return;
        asio::async_write(socket, asio::buffer(request), [&](auto wec, std::size_t) {
            if (!wec) asio::async_read(socket, asio::dynamic_buffer(response), [](auto, std::size_t) {});
        });
    });
    // run_for() returns either when no work is left, which marks the context stopped, or when the
    // limit is reached with an operation still pending. In the second case a partial response is
    // dropped.
    if (io.run_for(limit), !io.stopped()) return "timed out";
    return response;
}

std::string fetchRoot(unsigned port) {
    return fetch(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

// The response must contain the blank line that ends the headers; the 4 skips its "\r\n\r\n".
std::string body(const std::string& response) { return response.substr(response.find("\r\n\r\n") + 4); }

class LauncherProcess : public testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel apart. Anything left under
        // the same name by an earlier run is removed first.
        dir = fs::temp_directory_path() / ("launcher-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        fs::create_directories(dir / "work");
    }
    // Runs after the test body, whose Launched objects have by then ended their processes, so no
    // launcher is still working in the tree.
    void TearDown() override { fs::remove_all(dir); }

    // A fake opener that appends its arguments to a file.
    void fakeOpener(const fs::path& where) {
        // The stream is a temporary, so the script is written and closed before it is made
        // executable and run. Each run appends one line.
        std::ofstream(where) << "#!/bin/sh\necho \"$@\" >> '" << (dir / "opened").string() << "'\n";
        fs::permissions(where, fs::perms::owner_all);
    }
    // What the fake openers wrote, once it holds `lines` whole lines or time runs out: openers
    // run detached, so a launcher may be waiting in its box before its opener has written.
    std::string opened(std::size_t lines = 1) {
        auto deadline = std::chrono::steady_clock::now() + patience;
        std::string text;
        while (true) {
            // Opened afresh on each pass; while the file does not exist yet the text is simply
            // empty. Counting newlines keeps a half-written line from being taken for a whole one.
            std::ifstream in(dir / "opened");
            std::stringstream read;
            read << in.rdbuf();
            text = read.str();
            if (std::count(text.begin(), text.end(), '\n') >= static_cast<std::ptrdiff_t>(lines) ||
                std::chrono::steady_clock::now() >= deadline)
                return text;
            std::this_thread::sleep_for(10ms);
        }
    }
    // The test's own folder comes first, so a fake xdg-open there hides one installed on the
    // system.
    std::string systemPath() { return (dir / "bin").string() + ":/usr/bin:/bin"; }

    fs::path dir;
};

TEST_F(LauncherProcess, OpensTheBrowserServesAndEndsWithTheBox) {
    fakeOpener(dir / "bin/xdg-open");
    auto launched = launch(systemPath(), dir / "work");
    ASSERT_TRUE(launched);
    std::smatch match;
    std::string url = opened();
    // The match covers the whole text, so the opener must have run once with this address as its
    // output line and nothing else.
    ASSERT_TRUE(std::regex_match(url, match, std::regex(R"(http://127\.0\.0\.1:([1-9][0-9]*)/\n)"))) << url;
    unsigned port = std::stoul(match[1]);

    std::string page = fetchRoot(port);
    EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page;
    EXPECT_NE(page.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(page.find("<title>Parcelot fixture</title>"), std::string::npos);
    // A terminal has no OK button: it names the key to press, and the address to open by hand.
    EXPECT_EQ(launched->stderrUntil("to close Parcelot.\n"),
              "Parcelot is open in your browser at " + url.substr(0, url.size() - 1) +
                  "\n\nWhen you are finished, press Enter (or Ctrl+C) to close Parcelot.\n");

    // The largest file, whole and in part, comes back byte for byte as the tree holds it.
    std::ifstream in(std::string(PARCELOT_FIXTURE_DIR) + "/assets/pdf.worker.min-CLrFZWeq.mjs", std::ios::binary);
    const std::string worker((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(worker.size(), 1'000'000u);
    // Left without the closing blank line, so that a Range header can be added before it.
    const std::string get = "GET /assets/pdf.worker.min-CLrFZWeq.mjs HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    EXPECT_TRUE(body(fetch(port, get + "\r\n")) == worker) << "whole file";
    // Both ends of a range are inclusive: 899999 - 100000 + 1 = 800000 bytes.
    EXPECT_TRUE(body(fetch(port, get + "Range: bytes=100000-899999\r\n\r\n")) == worker.substr(100000, 800000))
        << "range";

    EXPECT_EQ(launched->waitExit(), 0);
    EXPECT_TRUE(fetchRoot(port).starts_with("error:")) << "the port refuses after the box is dismissed";
}

TEST_F(LauncherProcess, ALineOnStandardInputDismissesTheBox) {
    fakeOpener(dir / "bin/xdg-open");
    auto launched = launch(systemPath(), dir / "work");
    ASSERT_TRUE(launched);
    launched->stderrUntil("to close Parcelot.");
    ASSERT_EQ(::write(launched->stdinFd, "\n", 1), 1);
    EXPECT_EQ(launched->waitExit(), 0);
}

TEST_F(LauncherProcess, SigtermDismissesTheBox) {
    fakeOpener(dir / "bin/xdg-open");
    auto launched = launch(systemPath(), dir / "work");
    ASSERT_TRUE(launched);
    launched->stderrUntil("to close Parcelot.");
    ::kill(launched->pid, SIGTERM);
    // Input stays open, so a zero status can come only from the launcher handling the signal;
    // dying from it would show as 143.
    EXPECT_EQ(launched->waitExit(true), 0);
}

TEST_F(LauncherProcess, WithoutAnOpenerTheErrorBoxShowsWhileServing) {
    // PATH holds just the empty bin folder, so an opener installed on the system is not found
    // either.
    auto launched = launch((dir / "bin").string(), dir / "work");
    ASSERT_TRUE(launched);
    const std::string& errors = launched->stderrUntil("to close Parcelot.\n");
    EXPECT_TRUE(errors.starts_with("Could not open your browser: ")) << errors;
    EXPECT_NE(errors.find("xdg-open"), std::string::npos);
    // Names the address to open by hand, the one it serves on, and how to close.
    std::smatch address;
    ASSERT_TRUE(std::regex_search(errors, address,
                                  std::regex(R"( in PATH\n\nOpen http://127\.0\.0\.1:(\d+)/ in your browser\.)"
                                             R"(\n\nPress Enter to close Parcelot\.\n$)")))
        << errors;
    // With no opener to record the address, the port is taken from the kernel and compared with
    // the one in the message.
    auto ports = waitForListener(launched->pid);
    ASSERT_EQ(ports.size(), 1u);
    EXPECT_EQ(std::to_string(*ports.begin()), address[1].str());
    EXPECT_TRUE(fetchRoot(*ports.begin()).starts_with("HTTP/1.1 200 OK")) << "the server answers meanwhile";
    EXPECT_EQ(launched->waitExit(), 1);
}

TEST_F(LauncherProcess, WithoutAnOpenerCtrlCEndsItWithStatusOne) {
    auto launched = launch((dir / "bin").string(), dir / "work");
    ASSERT_TRUE(launched);
    launched->stderrUntil("to close Parcelot.\n");
    auto ports = waitForListener(launched->pid);
    ASSERT_EQ(ports.size(), 1u);
    ::kill(launched->pid, SIGINT);
    EXPECT_EQ(launched->waitExit(true), 1) << "ends by itself with status 1, not by the signal";
}

// Started as from a desktop entry: standard input at end of file, no dialog tool, or one that
// cannot open the display and fails at once. The page stays reachable until a signal ends it.
TEST_F(LauncherProcess, WithoutATerminalOrABoxItServesUntilASignal) {
    struct Case {
        const char* name;
        const char* zenity; // the fake dialog tool's script, if any
        int signal;
        Input input = Input::none;
    };
    const Case cases[] = {
        {"no dialog tool, SIGTERM", nullptr, SIGTERM},
        {"no dialog tool, SIGINT", nullptr, SIGINT},
        {"a dialog tool that cannot open the display", "#!/bin/sh\nexit 1\n", SIGTERM},
        {"a pipe closed at once", nullptr, SIGTERM, Input::pipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fakeOpener(dir / "bin/xdg-open");
        fs::remove(dir / "bin/zenity");
        if (c.zenity) {
            std::ofstream(dir / "bin/zenity") << c.zenity;
            fs::permissions(dir / "bin/zenity", fs::perms::owner_all);
        }
        auto launched = launch(systemPath(), dir / "work", {"DISPLAY=:99"}, c.input);
        ASSERT_TRUE(launched);
        launched->closeStdin();
        const std::string& errors = launched->stderrUntil("SIGTERM.\n");
        EXPECT_TRUE(std::regex_match(
            errors, std::regex(R"(Parcelot is open in your browser at http://127\.0\.0\.1:\d+/\n\n)"
                               R"(No terminal is attached, so Parcelot keeps serving until it is sent )"
                               R"(SIGINT or SIGTERM\.\n)")))
            << errors;
        auto ports = waitForListener(launched->pid);
        ASSERT_EQ(ports.size(), 1u);
        // Well after end of input was read, it still serves.
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(fetchRoot(*ports.begin()).starts_with("HTTP/1.1 200 OK"));
        ::kill(launched->pid, c.signal);
        EXPECT_EQ(launched->waitExit(true), 0);
    }
}

// A dialog tool that shows its box ends the launcher when the box is dismissed.
TEST_F(LauncherProcess, ADialogToolsBoxEndsItWhenDismissed) {
    fakeOpener(dir / "bin/xdg-open");
    const fs::path shown = dir / "shown";
    std::ofstream(dir / "bin/zenity") << "#!/bin/sh\necho \"$@\" > '" << shown.string() << "'\nsleep 2\n";
    fs::permissions(dir / "bin/zenity", fs::perms::owner_all);
    auto launched = launch(systemPath(), dir / "work", {"DISPLAY=:99"}, Input::none);
    ASSERT_TRUE(launched);
    EXPECT_EQ(launched->waitExit(true), 0);
    std::ifstream in(shown);
    std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(args.starts_with("--info --title=Parcelot --text=Parcelot is open in your browser.")) << args;
    EXPECT_EQ(launched->errorsSoFar(), "") << "nothing on standard error";
}

// An opener that fails (no browser configured, say) is reported, with the address to open by hand,
// while the server answers; without a terminal the box then waits for a signal.
TEST_F(LauncherProcess, AFailingOpenerIsReportedWithTheAddress) {
    std::ofstream(dir / "bin/xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
    for (Input input : {Input::terminal, Input::none}) {
        SCOPED_TRACE(input == Input::terminal ? "a terminal" : "no input");
        auto launched = launch(systemPath(), dir / "work", {}, input);
        ASSERT_TRUE(launched);
        const std::string ending = input == Input::terminal ? "to close Parcelot.\n" : "SIGTERM.\n";
        const std::string& errors = launched->stderrUntil(ending);
        EXPECT_TRUE(
            std::regex_match(errors, std::regex(R"(Could not open your browser: xdg-open: ended with status 3\n\n)"
                                                R"(Open http://127\.0\.0\.1:\d+/ in your browser\.\n\n[^]*)")))
            << errors;
        auto ports = waitForListener(launched->pid);
        ASSERT_EQ(ports.size(), 1u);
        EXPECT_TRUE(fetchRoot(*ports.begin()).starts_with("HTTP/1.1 200 OK"));
        if (input == Input::none) ::kill(launched->pid, SIGTERM);
        EXPECT_EQ(launched->waitExit(input == Input::none), 1);
    }
}

TEST_F(LauncherProcess, AnOpenerOnlyTheCurrentDirectorySuppliesIsRefused) {
    fakeOpener(dir / "work/xdg-open");
    // The leading "." makes the fake opener in the working directory the first match on PATH.
    auto launched = launch(".:" + (dir / "bin").string() + ":/usr/bin:/bin", dir / "work");
    ASSERT_TRUE(launched);
    const std::string& errors = launched->stderrUntil("\n");
    EXPECT_TRUE(errors.starts_with("Could not open your browser: ")) << errors;
    EXPECT_EQ(launched->waitExit(), 1);
    EXPECT_FALSE(fs::exists(dir / "opened"));
}

TEST_F(LauncherProcess, TwoLaunchersGetTwoPorts) {
    fakeOpener(dir / "bin/xdg-open");
    auto first = launch(systemPath(), dir / "work");
    auto second = launch(systemPath(), dir / "work");
    ASSERT_TRUE(first && second);
    first->stderrUntil("to close Parcelot.");
    second->stderrUntil("to close Parcelot.");
    // Waits for two lines, one from each opener, in whichever order they were written.
    std::string urls = opened(2);
    std::regex port(R"(:([0-9]+)/)");
    std::set<std::string> ports;
    for (std::sregex_iterator it(urls.begin(), urls.end(), port), end; it != end; ++it) ports.insert((*it)[1]);
    EXPECT_EQ(ports.size(), 2u) << urls;
    EXPECT_EQ(first->waitExit(), 0);
    // The set is sorted as text, so it does not tell which port belonged to the launcher that
    // ended. Both are tried, and one answer is enough.
    EXPECT_TRUE(fetchRoot(std::stoul(*ports.begin())).starts_with("HTTP/1.1 200") ||
                fetchRoot(std::stoul(*ports.rbegin())).starts_with("HTTP/1.1 200"))
        << "the other instance still serves";
    EXPECT_EQ(second->waitExit(), 0);
}

} // namespace

// Whatever accept fails with, short of the listener being closed, the server waits a moment and
// accepts again: the next request is answered. (ECONNABORTED and EPROTO are not in the table:
// Asio itself goes on to the next connection after them, and the kernel has dropped the aborted
// one, which a shim that leaves it queued cannot imitate.)
TEST_F(LauncherProcess, KeepsAcceptingAfterAnyAcceptError) {
    const std::pair<const char*, int> errors[] = {
        {"EMFILE", EMFILE},
        {"ENFILE", ENFILE},
        {"ENOBUFS", ENOBUFS},
        {"ENOMEM", ENOMEM},
        {"EPERM", EPERM},
        {"ENETDOWN", ENETDOWN},
        {"ENOPROTOOPT", ENOPROTOOPT},
        {"EHOSTDOWN", EHOSTDOWN},
        {"ENONET", ENONET},
        {"EHOSTUNREACH", EHOSTUNREACH},
        {"EOPNOTSUPP", EOPNOTSUPP},
        {"ENETUNREACH", ENETUNREACH},
    };
    fakeOpener(dir / "bin/xdg-open");
    // The error number reaches the child through its environment, so each one needs a launcher of
    // its own.
    for (const auto& [name, number] : errors) {
        SCOPED_TRACE(name);
        auto launched = launch(systemPath(), dir / "work",
                               {std::string("LD_PRELOAD=") + FAIL_ACCEPT_SHIM, "PARCELOT_ACCEPT_FAILURES=3",
                                "PARCELOT_ACCEPT_ERRNO=" + std::to_string(number)});
        ASSERT_TRUE(launched);
        // The port comes from the kernel and not from opened(), whose file keeps the lines of
        // earlier rounds and would return at once with an old address.
        auto ports = waitForListener(launched->pid);
        ASSERT_EQ(ports.size(), 1u);
        std::string page = fetchWithin(*ports.begin(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 10s);
        EXPECT_TRUE(page.starts_with("HTTP/1.1 200 OK\r\n")) << page;
        EXPECT_EQ(launched->waitExit(), 0);
    }
}
