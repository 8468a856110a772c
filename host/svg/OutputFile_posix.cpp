#include "host/svg/OutputFile.h"

#include "host/svg/SvgError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace dedover::host::svg {

namespace {

std::string errorText(int error) { return std::strerror(error); }

}  // namespace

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
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random()));
        temp = (dir / ("." + target.filename().string() + suffix)).string();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) throw SvgError(path, "cannot create the output file: " + errorText(errno));
    }
    if (fd < 0) throw SvgError(path, "cannot create a temporary file beside the output");

    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno != EINTR) error = errno;
        else if (n > 0) done += static_cast<std::size_t>(n);
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.c_str());
        throw SvgError(path, "cannot write the output file: " + errorText(error));
    }
}

}  // namespace dedover::host::svg
