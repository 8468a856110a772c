#include "ProgramArguments.h"

#include "host/core/FileNames.h"
#include "host/core/WideText_win32.h"

#include <shellapi.h>

#include <algorithm>

namespace dedover::cli {

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(host::narrow(wide[i], wcslen(wide[i])));
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);
    return arguments;
}

namespace {

// The names that `pattern` matches, each in the pattern's folder as written.
std::vector<std::string> matches(const std::string& pattern) {
    const std::size_t cut = pattern.find_last_of("/\\:");
    const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(host::widen(pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::string name = host::narrow(found.cFileName, wcslen(found.cFileName));
        if (name != "." && name != "..") names.push_back(host::joinName(folder, name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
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
        if (last.find_first_of("*?") != std::string::npos) names = matches(argument);
        if (names.empty()) out.push_back(argument);
        else out.insert(out.end(), names.begin(), names.end());
    }
    return out;
}

}  // namespace dedover::cli
