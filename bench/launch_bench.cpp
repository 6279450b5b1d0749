// Start-up of the native launcher: time from process start to the first byte of a successful
// GET / at the URL it hands the browser (a fake opener records it), and resident memory while
// serving; medians of 20 starts, beside the aims. Also prints the executable sizes.
// Usage: launch_bench LAUNCHER [WINDOWS_EXE]
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
extern char** environ;

namespace {

bool answers200(unsigned short port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const char request[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        char reply[16] = {};
        // The size leaves out the terminating NUL. "HTTP/1.1 200" is exactly 12 bytes, so a
        // refused connection, a short read or another status all give false and the caller polls
        // again.
        if (::write(fd, request, sizeof request - 1) > 0 && ::read(fd, reply, 12) == 12) {
            ok = std::string(reply, 12) == "HTTP/1.1 200";
        }
    }
    ::close(fd);
    return ok;
}

double residentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel reports kibibytes, and stod skips the padding and stops at the unit: "VmRSS:
        // 8192 kB" gives 8.0.
        if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Needs at least one value. With an even count this is the upper of the two middle values:
    // index 10 of 20.
    return values[values.size() / 2];
}

std::string size(const char* path) {
    std::error_code ec;
    auto bytes = fs::file_size(path, ec);
    if (ec) return "not built";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f MB", static_cast<double>(bytes) / 1048576.0);
    return text;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: launch_bench LAUNCHER [WINDOWS_EXE]\n");
        return 2;
    }
    const fs::path dir = fs::temp_directory_path() / ("parcelot-launch-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path record = dir / "url";
    // The URL goes to a temporary name first and is then renamed, so the polling loop can't see
    // the record half written.
    std::ofstream(dir / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << ".tmp' && mv '"
                                    << record.string() << ".tmp' '" << record.string() << "'\n";
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string path = "PATH=" + dir.string() + ":/usr/bin:/bin";
    // Points into `path`, which must outlive every spawn; PATH is the child's whole environment.
    char* envp[] = {path.data(), nullptr};

    std::vector<double> firstByte, resident;
    for (int run = 0; run < 20; ++run) {
        // A record left from the previous run would end the wait below at once, with an old port.
        fs::remove(record);
        int in[2];
        if (::pipe(in) != 0) return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        // Without this the child would hold a write end of its own input pipe and never see end of
        // file on it.
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char* args[] = {argv[1], nullptr};
        pid_t pid;
        const auto start = Clock::now();
        if (posix_spawn(&pid, argv[1], &actions, nullptr, args, envp) != 0) return 1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);

        while (!fs::exists(record)) std::this_thread::sleep_for(std::chrono::microseconds(100));
        std::string url;
        std::ifstream(record) >> url;
        const auto port = static_cast<unsigned short>(std::stoi(url.substr(url.rfind(':') + 1)));
        while (!answers200(port)) std::this_thread::sleep_for(std::chrono::microseconds(100));
        firstByte.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        resident.push_back(residentMb(pid));

        [[maybe_unused]] auto sent = ::write(in[1], "\n", 1); // a line dismisses the box
        ::close(in[1]);
        ::waitpid(pid, nullptr, 0);
    }
    fs::remove_all(dir);

    const double ms = median(firstByte), mb = median(resident);
    std::printf("%-34s %10s %8s %7s\n", "measure (median of 20)", "value", "aim", "÷ aim");
    // A ratio above 1 misses the aim: 25 ms prints 1.25.
    std::printf("%-34s %7.1f ms %5d ms %7.2f\n", "start to first byte of GET /", ms, 20, ms / 20);
    std::printf("%-34s %7.1f MB %5d MB %7.2f\n", "resident memory while serving", mb, 10, mb / 10);
    std::printf("native executable: %s, Windows executable: %s\n", size(argv[1]).c_str(),
                size(argc > 2 ? argv[2] : "build/windows/parcelot.exe").c_str());
    return 0;
}
