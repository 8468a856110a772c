// Windows backend of OutputFile.h: a new file beside the output
// (CreateFileW, CREATE_NEW), flushed, then moved over the output with
// MoveFileExW (MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
#include "host/svg/OutputFile.h"

#include "host/core/WideText_win32.h"
#include "host/svg/SvgError.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

namespace dedover::host::svg {

void refuseToOverwrite(const std::string& inputPath, const std::string& outPath) {
    if (inputPath.empty()) return;
    std::error_code ec;
    const bool same = std::filesystem::equivalent(inputPath, outPath, ec);
    if ((!ec && same) || inputPath == outPath)
        throw SvgError(outPath, "refusing to write over the input file " + inputPath);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());

    std::string temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
        temp = (dir / ("." + target.filename().string() + suffix)).string();
        file = CreateFileW(systemPath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        const DWORD error = GetLastError();
        if (file == INVALID_HANDLE_VALUE && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            throw SvgError(path, "cannot create the output file: " + systemMessage(error));
    }
    if (file == INVALID_HANDLE_VALUE) throw SvgError(path, "cannot create a temporary file beside the output");

    DWORD error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) error = GetLastError();
        else done += written;
    }
    if (error == 0 && !FlushFileBuffers(file)) error = GetLastError();
    if (!CloseHandle(file) && error == 0) error = GetLastError();
    if (error == 0 && !MoveFileExW(systemPath(temp).c_str(), systemPath(path).c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = GetLastError();
    if (error != 0) {
        DeleteFileW(systemPath(temp).c_str());
        throw SvgError(path, "cannot write the output file: " + systemMessage(error));
    }
}

}  // namespace dedover::host::svg
