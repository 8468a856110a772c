/*
 * Takes the command line from the system in wide characters and hands it on as UTF-8, and expands
 * wildcards against the file system. Expansion cuts each argument after its last slash, backslash
 * or colon, lets the system list candidates for the whole pattern, and keeps those its own matcher
 * accepts. An argument without a wildcard, or whose pattern finds nothing, passes through as
 * written.
 */
#include "ProgramArguments.h"

#include "host/core/WideText_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <cwctype>

namespace dedover::cli {

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(host::narrow(wide[i], wcslen(wide[i])));
    // The strings lie in the same block as the array, so one call frees them all, once they have
    // been copied.
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
    return arguments;
}

namespace {

wchar_t folded(wchar_t c) { return static_cast<wchar_t>(towlower(c)); }

// Whether `name` matches `pattern` (`*` any run, `?` any one character),
// ignoring case as the file system does.
bool matches(const wchar_t* name, const wchar_t* pattern) {
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') {
            // The star first stands for an empty run. A later star replaces this one as the place
            // to go back to.
            star = pattern++;
            resume = name;
        } else if (*pattern == L'?' || (*pattern && folded(*pattern) == folded(*name))) {
            ++pattern;
            ++name;
        } else if (star) {
            // The last star takes one more character and the rest is tried again: with "*.svg" on
            // "a.b.svg" it grows from nothing to "a.b" before the ending fits.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == L'*') ++pattern;
    return *pattern == 0;
}

// The names that `pattern` matches, each in the pattern's folder as written.
// The system also matches the short 8.3 names ("*.svg" finds "a.svgz" by
// "A~1.SVG"): only the names themselves are taken.
std::vector<std::string> matchingNames(const std::string& pattern) {
    const std::size_t cut = pattern.find_last_of("/\\:");
    const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    const std::wstring last = host::widen(pattern.substr(folder.size()));
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(host::widen(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L".." && matches(name.c_str(), last.c_str()))
            names.push_back(folder + host::narrow(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // The order is by UTF-8 bytes, so "B.svg" comes before "a.svg".
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

std::vector<std::string> expandFileArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> out;
    for (const std::string& argument : arguments) {
        const std::size_t cut = argument.find_last_of("/\\:");
        const std::string last = cut == std::string::npos ? argument : argument.substr(cut + 1);
        std::vector<std::string> names;
        if (last.find_first_of("*?") != std::string::npos) names = matchingNames(argument);
        if (names.empty()) out.push_back(argument);
        else out.insert(out.end(), names.begin(), names.end());
    }
    return out;
}

}  // namespace dedover::cli
