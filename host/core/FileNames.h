// File names are UTF-8 strings throughout the host and the tool. These are
// the ways between them and std::filesystem, which holds UTF-16 on Windows
// and would read and write narrow names in the ANSI code page. (The Windows
// backends call the wide system functions through WideText_win32.h.)
#pragma once

#include <filesystem>
#include <string>

namespace dedover::host {

// The path of a UTF-8 file name.
inline std::filesystem::path pathOf(const std::string& name) { return std::filesystem::u8path(name); }

// A path's name in UTF-8, with the separators it holds.
inline std::string nameOf(const std::filesystem::path& path) { return path.u8string(); }

// `name` in the folder `folder` as the user wrote it: joined with the
// separator the folder is written with ("art\\drawings" and "a.svg" make
// "art\\drawings\\a.svg" on Windows), "/" otherwise. Nothing is joined to
// an empty folder.
inline std::string joinName(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    const bool windows = std::filesystem::path::preferred_separator == L'\\';
    if (last == '/' || (windows && last == '\\')) return folder + name;
    const bool backslashes = windows && folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
    return folder + (backslashes ? '\\' : '/') + name;
}

// How a path made from a name the user wrote is shown: in UTF-8 with "/"
// between its parts, or with "\\" where the user wrote that name with
// backslashes (Windows), so that what is printed is as the user wrote it.
inline std::string shownName(const std::filesystem::path& path, const std::string& writtenAs) {
    std::string shown = path.generic_u8string();
    const bool windows = std::filesystem::path::preferred_separator == L'\\';
    if (windows && writtenAs.find('\\') != std::string::npos && writtenAs.find('/') == std::string::npos)
        for (char& c : shown)
            if (c == '/') c = '\\';
    return shown;
}

}  // namespace dedover::host
