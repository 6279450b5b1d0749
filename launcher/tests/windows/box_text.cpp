// Test probe: prints the text of every static control of top-level windows titled "Parcelot".
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK printStatic(HWND child, LPARAM) {
    wchar_t className[64];
    GetClassNameW(child, className, 64);
    // Returning TRUE keeps the enumeration going, so a control of another class is skipped without
    // hiding its siblings.
    if (lstrcmpiW(className, L"Static") != 0) return TRUE;
    wchar_t text[1024];
    int length = GetWindowTextW(child, text, 1024);
    if (length == 0) return TRUE;
    // The text holds at most 1023 UTF-16 units, and each needs at most three UTF-8 bytes: 3069 in
    // all, which fits.
    char utf8[4096];
    int size = WideCharToMultiByte(CP_UTF8, 0, text, length, utf8, sizeof utf8, nullptr, nullptr);
    std::fwrite(utf8, 1, static_cast<std::size_t>(size), stdout);
    std::fputs("\n", stdout);
    return TRUE;
}

BOOL CALLBACK findBox(HWND window, LPARAM) {
    wchar_t title[64];
    GetWindowTextW(window, title, 64);
    // Nested children are visited too, and all are printed before this call returns.
    if (lstrcmpW(title, L"Parcelot") == 0) EnumChildWindows(window, printStatic, 0);
    return TRUE;
}

} // namespace

int main() {
    EnumWindows(findBox, 0);
    return 0;
}
