// Test stand-in for rundll32: appends its command line, as UTF-8, to recorded.txt beside itself.
#include <windows.h>

#include <string>

int main() {
    wchar_t self[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    // The +1 keeps the separator; with none found, npos + 1 wraps to 0 and the bare file name
    // remains.
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"recorded.txt";
    std::wstring line = std::wstring(GetCommandLineW()) + L"\n";
    // This first call only measures. Passing the length explicitly keeps the terminating zero out
    // of the count and so out of the file.
    int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), size, nullptr, nullptr);
    // Append access puts each write at the end, and OPEN_ALWAYS creates the file on the first run
    // but keeps earlier lines later.
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}
