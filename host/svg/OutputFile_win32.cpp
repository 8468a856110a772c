// Windows backend of OutputFile.cpp: a new file (CreateFileW, CREATE_NEW),
// flushed, then moved over the output with MoveFileExW
// (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "host/svg/OutputFilePlatform.h"

#include "host/core/WideText_win32.h"

#include <algorithm>

namespace dedover::host::svg::platform {

NewFileResult writeNewFile(const std::string& path, std::string_view bytes) {
    // CREATE_NEW fails on an existing name instead of opening it, and the share mode of 0 keeps
    // others from opening the file while it is written.
    const HANDLE file = CreateFileW(systemPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) return {NewFileResult::Status::NameTaken, {}};
        return {NewFileResult::Status::CreateFailed, systemMessage(error)};
    }
    DWORD error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        // WriteFile takes a 32-bit length, so the bytes go in pieces of at most 1 GiB: 2.5 GiB is
        // written as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) error = GetLastError();
        else done += written;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    // The handle shares nothing, so the file could be neither moved nor deleted while it was open;
    // it is closed after a failure as well, and the first error is kept.
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error != 0) return {NewFileResult::Status::WriteFailed, systemMessage(error)};
    return {NewFileResult::Status::Written, {}};
}

std::string moveOver(const std::string& from, const std::string& to) {
    // Without MOVEFILE_COPY_ALLOWED a move to another volume fails rather than turning into a
    // copy, which readers could see half done.
    if (!MoveFileExW(systemPath(from).c_str(), systemPath(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return systemMessage(GetLastError());
    return {};
}

void removeFile(const std::string& path) { DeleteFileW(systemPath(path).c_str()); }

}  // namespace dedover::host::svg::platform
