// Preloaded into the launcher under test: the first PARCELOT_ACCEPT_FAILURES calls of accept and
// accept4 fail with error number PARCELOT_ACCEPT_ERRNO, as the kernel's can, before calls reach
// the real functions. It uses only the C library, so it adds no second C++ runtime.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

std::atomic<int> failuresLeft{-1};

bool failThisCall() {
    int unset = -1;
    if (failuresLeft.load() == -1) {
        const char* count = std::getenv("PARCELOT_ACCEPT_FAILURES");
        failuresLeft.compare_exchange_strong(unset, count ? std::atoi(count) : 0);
    }
    for (int left = failuresLeft.load(); left > 0;) {
        if (failuresLeft.compare_exchange_weak(left, left - 1)) {
            const char* number = std::getenv("PARCELOT_ACCEPT_ERRNO");
            errno = number ? std::atoi(number) : EIO;
            return true;
        }
    }
    return false;
}

template <typename Function> Function* real(const char* name) {
    return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int accept(int fd, sockaddr* address, socklen_t* length) {
    if (failThisCall()) return -1;
    static auto* next = real<int(int, sockaddr*, socklen_t*)>("accept");
    return next(fd, address, length);
}

extern "C" int accept4(int fd, sockaddr* address, socklen_t* length, int flags) {
    if (failThisCall()) return -1;
    static auto* next = real<int(int, sockaddr*, socklen_t*, int)>("accept4");
    return next(fd, address, length, flags);
}
