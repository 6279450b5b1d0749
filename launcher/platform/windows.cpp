// Windows side of the platform layer: MessageBoxW, rundll32 started through CreateProcessW with
// only the null device inherited, and the content types registered under HKEY_CLASSES_ROOT.
#include "platform.hpp"

#include <windows.h>

#include <memory>

namespace parcelot::platform {
namespace {

// Converts in two passes: the first call, given no buffer, returns the length in UTF-16 units, the
// second fills a string of that size. The explicit byte count means `text` needs no terminator and
// none is counted, so the two bytes C3 A9 give a size of 1. Empty text returns early because the
// API rejects a length of zero.
std::wstring widen(std::string_view text) {
    if (text.empty()) return {};
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
    return out;
}

// The reverse of `widen`, with the same two passes; here the size counts UTF-8 bytes.
std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Reads the calling thread's last error, so call it before another API call can overwrite that
// value.
Failure lastError(std::string context) {
    return failure(std::move(context),
                   boost::system::error_code(static_cast<int>(GetLastError()), boost::system::system_category()));
}

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which unique_ptr sees as non-null and
// passes to the deleter, so both values are skipped here.
struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

} // namespace

void initialise() {}

void reportError(std::string_view text) { OutputDebugStringW(widen("Parcelot: " + std::string(text) + "\n").c_str()); }

// Blocks until the box is dismissed. `style` goes to the API unchanged, so it must hold valid
// MessageBoxW flags.
void messageBox(std::string_view text, std::string_view caption, unsigned style, std::string_view, std::string_view) {
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(), style);
}

UrlOpener urlOpener() { return {"rundll32", {"url.dll,FileProtocolHandler"}}; }

// The Windows box keeps its own wording.
std::string openByHandAdvice(std::string_view) { return {}; }

// Returns as soon as the process exists: only a failure to create it is reported, not how it ends
// later.
std::optional<Failure> startDetached(const std::filesystem::path& program, const std::vector<std::string>& args) {
    const std::string context = "exec: \"" + program.string() + "\"";
    // The command line names the program as the user would type it; none of our parts need quotes.
    std::wstring commandLine = program.stem().wstring();
    // Joined with single spaces: program `rundll32.exe` with arguments `a` and `b` gives `rundll32
    // a b`.
    for (const auto& arg : args) commandLine += L" " + widen(arg);

    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueHandle nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                 OPEN_EXISTING, 0, nullptr));
    if (nul.get() == INVALID_HANDLE_VALUE) return lastError(context);

    // Only the null device may pass to the child: sockets are created inheritable and must not
    // outlive us in a browser process.
    SIZE_T attributeSize = 0;
    // This call is expected to fail; it only stores the needed size in `attributeSize`.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &attributeSize);
    std::vector<char> attributeStorage(attributeSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeStorage.data());
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &attributeSize)) return lastError(context);
    // The attribute list keeps a pointer to this array, not a copy, so the array must live until
    // the list is deleted.
    HANDLE inherited[1] = {nul.get()};
    if (!UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited, sizeof inherited,
                                   nullptr, nullptr)) {
        DeleteProcThreadAttributeList(attributes);
        return lastError(context);
    }

    STARTUPINFOEXW startup{};
    // The size of the extended structure, as EXTENDED_STARTUPINFO_PRESENT requires.
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = nul.get();
    startup.StartupInfo.hStdOutput = nul.get();
    startup.StartupInfo.hStdError = nul.get();
    startup.lpAttributeList = attributes;

    PROCESS_INFORMATION process{};
    std::wstring application = program.wstring();
    // CreateProcessW may write to the command line, hence the mutable buffer. Inheritance must be
    // TRUE for the handle list to apply; the list then narrows it to `nul`.
    BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                                  EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, nullptr, nullptr,
                                  &startup.StartupInfo, &process);
    std::optional<Failure> result;
    // Taken before the cleanup below, which could change the last error.
    if (!created) result = lastError(context);
    DeleteProcThreadAttributeList(attributes);
    // Closing these handles does not end the child; it only gives up our references.
    if (created) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return result;
}

RegisteredTypes registeredContentTypes() {
    RegisteredTypes types;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        // In and out: the buffer's capacity going in, the name's length without terminator coming
        // out, so it is reset on each pass.
        DWORD length = 256;
        LONG status = RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // A name too long for the buffer is passed over; any other failure, including the normal
        // end of the keys, stops the loop and keeps what was gathered.
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) break;
        if (length < 2 || name[0] != L'.') continue;
        HKEY key;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name, 0, KEY_READ, &key) != ERROR_SUCCESS) continue;
        wchar_t value[512];
        // Counted in bytes, unlike `length`. RegGetValueW terminates the string it returns; a
        // value that is absent, too long or not a string leaves the extension out.
        DWORD size = sizeof value;
        if (RegGetValueW(key, nullptr, L"Content Type", RRF_RT_REG_SZ, nullptr, value, &size) == ERROR_SUCCESS) {
            types.emplace_back(narrow(std::wstring_view(name, length)), narrow(value));
        }
        RegCloseKey(key);
    }
    return types;
}

} // namespace parcelot::platform
