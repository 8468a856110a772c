/*
 * Writes outputs in two phases: each file goes to a temporary one beside its target, and once all
 * are written they are renamed into place in order. StagedFiles holds the list and the number
 * already moved, and its destructor removes the rest when an exception ends either phase. Keeping
 * the input file from being overwritten is a separate check, refuseToOverwrite(), which the
 * writing functions do not make themselves.
 */
#include "host/svg/OutputFile.h"

#include "host/core/FileNames.h"
#include "host/svg/OutputFilePlatform.h"
#include "host/svg/SvgError.h"

#include <cstdio>
#include <filesystem>
#include <random>

namespace dedover::host::svg {

namespace fs = std::filesystem;

void refuseToOverwrite(const std::string& inputPath, const std::string& outPath) {
    if (inputPath.empty()) return;
    std::error_code ec;
    const bool same = fs::equivalent(pathOf(inputPath), pathOf(outPath), ec);
    // equivalent() sees through links and different spellings of a path, but can fail when a file
    // is missing; comparing the texts still catches the same name then.
    if ((!ec && same) || inputPath == outPath)
        throw SvgError(outPath, "refusing to write over the input file " + inputPath);
}

namespace {

fs::path directoryOf(const std::string& path) {
    const fs::path target = pathOf(path);
    // A bare name such as "out.svg" has no parent path and lies in the current directory.
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// Only a regular file (or a link to one) is replaced: the rename would swap
// a device, a pipe or a link to one (/dev/stdout) for a plain file, and a
// directory cannot be replaced at all.
void refuseToReplaceSpecialFile(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(pathOf(path), ec);
    // A path with nothing at it passes, which is the usual case of a new output.
    if (ec || !fs::exists(status) || fs::is_regular_file(status)) return;
    throw SvgError(path, fs::is_directory(status)
                             ? "cannot write the output file: a directory of that name is there"
                             : "cannot write the output file: it is not a regular file (a device or a pipe?)");
}

// Temporary files written beside their outputs; those not yet moved into
// place are removed when it goes.
class StagedFiles {
public:
    StagedFiles() : random_(std::random_device{}()) {}
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles() {
        // Files before moved_ no longer exist under their temporary names.
        for (std::size_t i = moved_; i < staged_.size(); ++i) platform::removeFile(staged_[i].temp);
    }

    void stage(const OutputBytes& file) {
        using Status = platform::NewFileResult::Status;
        refuseToReplaceSpecialFile(file.path);
        const fs::path dir = directoryOf(file.path);
        const std::string name = nameOf(pathOf(file.path).filename());
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[32];
            // "out.svg" becomes ".out.svg.tmp" and 16 hex digits. It stays in the target's
            // directory, so that the later rename does not cross file systems.
            std::snprintf(suffix, sizeof suffix, ".tmp%016llx", static_cast<unsigned long long>(random_()));
            const std::string temp = nameOf(dir / pathOf("." + name + suffix));
            const platform::NewFileResult written = platform::writeNewFile(temp, file.bytes);
            // The file of that name belongs to someone else: it must not be staged, or the
            // destructor would delete it.
            if (written.status == Status::NameTaken) continue;
            if (written.status == Status::CreateFailed) {
                std::error_code ec;
                // Asked only after the failure, to give a clearer message.
                if (!fs::is_directory(dir, ec))
                    throw SvgError(file.path, "cannot create the output file: there is no directory " + nameOf(dir));
                throw SvgError(file.path, "cannot create the output file: " + written.reason);
            }
            // Listed before the write status is looked at, so that the destructor also removes a
            // file that was only partly written.
            staged_.push_back({temp, file.path});
            if (written.status == Status::WriteFailed)
                throw SvgError(file.path, "cannot write the output file: " + written.reason);
            return;
        }
        throw SvgError(file.path, "cannot create a temporary file beside the output");
    }

    // Puts every staged file in its place, in the order staged.
    void moveIntoPlace() {
        // moved_ advances only after a successful move. On a failure the files already moved stay
        // in place, and the destructor removes the failed one's temporary file and those after it.
        for (; moved_ < staged_.size(); ++moved_) {
            const std::string reason = platform::moveOver(staged_[moved_].temp, staged_[moved_].path);
            if (!reason.empty()) throw SvgError(staged_[moved_].path, "cannot write the output file: " + reason);
        }
    }

private:
    struct Staged {
        std::string temp;
        std::string path;
    };
    std::mt19937_64 random_;
    std::vector<Staged> staged_;
    std::size_t moved_ = 0;
};

}  // namespace

void writeFilesAtomically(const std::vector<OutputBytes>& files) {
    StagedFiles staged;
    // The bytes are only viewed, not copied, so the caller must keep them alive until this
    // returns.
    for (const OutputBytes& file : files) staged.stage(file);
    staged.moveIntoPlace();
}

void writeFileAtomically(const std::string& path, std::string_view bytes) { writeFilesAtomically({{path, bytes}}); }

}  // namespace dedover::host::svg
