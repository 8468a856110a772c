#include "host/svg/OutputFile.h"

#include "host/svg/OutputFilePlatform.h"
#include "host/svg/SvgError.h"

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
    using Status = platform::NewFileResult::Status;
    const std::filesystem::path target(path);
    const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::random_device seed;
    std::mt19937_64 random(seed());

    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
        const std::string temp = (dir / ("." + target.filename().string() + suffix)).string();
        const platform::NewFileResult written = platform::writeNewFile(temp, bytes);
        if (written.status == Status::NameTaken) continue;
        if (written.status == Status::CreateFailed)
            throw SvgError(path, "cannot create the output file: " + written.reason);
        const std::string reason = written.status == Status::Written ? platform::moveOver(temp, path) : written.reason;
        if (reason.empty()) return;
        platform::removeFile(temp);
        throw SvgError(path, "cannot write the output file: " + reason);
    }
    throw SvgError(path, "cannot create a temporary file beside the output");
}

}  // namespace dedover::host::svg
