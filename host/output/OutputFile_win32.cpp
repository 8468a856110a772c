// Windows backend of OutputFile.cpp: a new file (CreateFileW, CREATE_NEW) in
// the output's folder, held open meanwhile, flushed, then moved over the
// output, after a look at what it replaces, with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH); identities from
// GetFileInformationByHandle; names compared without case, as NTFS does.
#include "host/output/OutputFilePlatform.h"

#include "host/core/FileNames.h"
#include "host/core/WideText_win32.h"

#include <algorithm>
#include <cwctype>

namespace dedover::host::svg::platform {

namespace {

// A path the W functions take at any length: past MAX_PATH, absolute with
// the \\?\ prefix, which lifts the limit (an output name of 255 characters
// in a folder of some depth is longer).
std::wstring fileSystemPath(const std::string& path) {
    const std::wstring p = systemPath(path);
    if (p.rfind(L"\\\\", 0) == 0) return p;  // prefixed already, or a share's path: as it is
    const DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
    if (n == 0) return p;
    std::wstring full(n, L'\0');
    const DWORD written = GetFullPathNameW(p.c_str(), n, full.data(), nullptr);
    if (written == 0 || written >= n) return p;
    full.resize(written);
    // MAX_PATH less the room the system keeps for a file name's 8.3 form.
    return full.size() < MAX_PATH - 12 ? p : L"\\\\?\\" + full;
}

}  // namespace

namespace {

std::string inFolder(const OpenFolder& folder, const std::string& name) {
    return folder.path.empty() || folder.path == "." ? name : nameOf(pathOf(folder.path) / pathOf(name));
}

}  // namespace

// Names are used; the folder is held open, to know it is there, sharing
// everything, so that nothing done in it is kept from happening.
std::string openFolder(const std::string& path, OpenFolder& folder) {
    const HANDLE dir = CreateFileW(fileSystemPath(path).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return systemMessage(GetLastError());
    folder.path = path;
    folder.handle = reinterpret_cast<std::intptr_t>(dir);
    return {};
}

void closeFolder(OpenFolder& folder) {
    if (folder.handle != -1) CloseHandle(reinterpret_cast<HANDLE>(folder.handle));
    folder.handle = -1;
}

NewFileResult writeNewFile(const OpenFolder& folder, const std::string& name, const ByteProducer& produce, unsigned) {
    const HANDLE file = CreateFileW(fileSystemPath(inFolder(folder, name)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {NewFileResult::Status::NameTaken, {}};
        return {NewFileResult::Status::CreateFailed, systemMessage(error)};
    }
    DWORD error = 0;
    const ByteWriter write = [&](std::string_view bytes) {
        for (std::size_t done = 0; done < bytes.size() && error == 0;) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) error = GetLastError();
            else if (written == 0) error = ERROR_WRITE_FAULT;  // a write that takes nothing would be tried for ever
            else done += written;
        }
    };
    try {
        produce(write);
    } catch (...) {
        CloseHandle(file);
        DeleteFileW(fileSystemPath(inFolder(folder, name)).c_str());
        throw;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    // Closed now: a file open without sharing cannot be moved.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error != 0) return {NewFileResult::Status::WriteFailed, systemMessage(error)};
    return {NewFileResult::Status::Written, {}};
}

bool writeUnderNewName(const OpenFolder&, const std::string&, const ByteProducer&, unsigned) {
    return false;  // no files without a name here
}

void makeUnnamedFiles(bool) {}

void closeFile(std::intptr_t) {}

std::string moveOver(const OpenFolder& folder, std::intptr_t, bool, const std::string& from, const std::string& to,
                     const ReplaceCheck& check) {
    const std::wstring target = fileSystemPath(inFolder(folder, to));
    // What is there now, the name itself (a link is not followed).
    const HANDLE there = CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (there != INVALID_HANDLE_VALUE) {
        BY_HANDLE_FILE_INFORMATION info{};
        const BOOL known = GetFileInformationByHandle(there, &info);
        CloseHandle(there);
        if (!known) return systemMessage(GetLastError());
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return "it became a symbolic link while it was being written; not replacing it";
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return "a directory of that name is there";
        if (check) {
            const std::string refused = check(
                {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow});
            if (!refused.empty()) return refused;
        }
    }
    if (!MoveFileExW(fileSystemPath(inFolder(folder, from)).c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemMessage(GetLastError());
    return {};
}

void removeFile(const OpenFolder& folder, const std::string& name) {
    DeleteFileW(fileSystemPath(inFolder(folder, name)).c_str());
}

// A console control handler runs on a thread of its own: it may allocate.
void removeFileNow(const char* path) { DeleteFileW(fileSystemPath(path).c_str()); }

unsigned copiedPermissions(const std::string&) { return 0666; }

std::optional<FileIdentity> standardInputId() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (in == nullptr || in == INVALID_HANDLE_VALUE || GetFileType(in) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(in, &info)) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
        return FileIdentity{info.dwVolumeSerialNumber,
                            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    // Wine gives a file that a program started from a Unix shell reads as
    // its standard input no such information, but its file id, without the
    // volume (0): the volume is then taken to be the current folder's.
    FILE_ID_INFO id{};
    if (!GetFileInformationByHandleEx(in, FileIdInfo, &id, sizeof id)) return std::nullopt;
    std::uint64_t index = 0;
    for (int i = 7; i >= 0; --i) index = (index << 8) | id.FileId.Identifier[i];
    std::uint64_t volume = id.VolumeSerialNumber;
    if (volume == 0)
        if (const std::optional<FileIdentity> here = fileId(".")) volume = here->volume;
    if (index == 0 || volume == 0) return std::nullopt;
    return FileIdentity{volume, index};
}

std::optional<FileIdentity> fileId(const std::string& path) {
    // No access asked: the identity of a file another program holds open is still there.
    const HANDLE file = CreateFileW(fileSystemPath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                  (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

namespace {

// The name of each part of a path as Windows takes it: trailing dots and
// spaces dropped ("doc.svg." is doc.svg).
std::wstring withoutTrailingDots(const std::wstring& path) {
    std::wstring out;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find(L'\\', start), path.size());
        std::wstring part = path.substr(start, end - start);
        if (part != L"." && part != L"..")
            while (!part.empty() && (part.back() == L'.' || part.back() == L' ')) part.pop_back();
        out += part;
        if (end < path.size()) out += L'\\';
        start = end + 1;
    }
    return out;
}

}  // namespace

// Not told apart: names fold case here, and refuseToOverwrite compares their keys whatever.
FileLookup lookUpFile(const std::string& path) { return {fileId(path)}; }

std::string comparableName(const std::string& path) {
    std::wstring wide = withoutTrailingDots(systemPath(path));
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return narrow(wide);
}

bool namesCompareAsWritten() { return false; }

std::string systemPlace(const std::string& path) {
    const std::wstring wide = systemPath(path);
    if (wide.rfind(L"\\\\.\\", 0) == 0 || wide.rfind(L"\\\\?\\GLOBALROOT", 0) == 0) return "a device path";
    std::wstring name = wide.substr(wide.find_last_of(L"\\:") == std::wstring::npos ? 0 : wide.find_last_of(L"\\:") + 1);
    name = name.substr(0, name.find(L'.'));
    while (!name.empty() && name.back() == L' ') name.pop_back();
    for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : kDevices)
        if (name == device) return "a device name";
    if (name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0) && name[3] >= L'1' &&
        name[3] <= L'9')
        return "a device name";
    return {};
}

std::string writeStandardOutput(std::string_view bytes) {
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE) return "there is no standard output";
    for (std::size_t done = 0; done < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(out, bytes.data() + done, chunk, &written, nullptr)) return systemMessage(GetLastError());
        if (written == 0) return systemMessage(ERROR_WRITE_FAULT);  // it would be tried for ever
        done += written;
    }
    return {};
}

}  // namespace dedover::host::svg::platform
