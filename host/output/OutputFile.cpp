#include "host/output/OutputFile.h"

#include "host/core/FileNames.h"
#include "host/output/OutputFilePlatform.h"
#include "host/source/SvgError.h"
#include "host/output/TemporaryFiles.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

namespace dedover::host::svg {

namespace fs = std::filesystem;

std::optional<FileIdentity> fileIdentity(const std::string& path) { return platform::fileId(path); }

std::optional<FileIdentity> standardInputIdentity() { return platform::standardInputId(); }

unsigned newFileMode(const std::string& inputPath) { return platform::copiedPermissions(inputPath); }

std::string placeKey(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(pathOf(path), ec);
    if (ec) absolute = pathOf(path);
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    if (ec) resolved = absolute.lexically_normal();
    return platform::comparableName(nameOf(resolved));
}

namespace {

// A name written as the system's own: absolute, one "/" between parts, none
// of them "." or "..", no "/" at its end (POSIX: a Windows name has a drive,
// and two separators). Such a name is its own absolute and normal form, and
// its last "/" divides it into its folder and its last part, without
// std::filesystem taking apart, part by part, each of a plan's thousands of
// names.
struct PlainName {
    std::string_view folder;
    std::string_view leaf;
};

std::optional<PlainName> plainName(const std::string& path) {
    if (fs::path::preferred_separator != '/' || path.size() < 2 || path.front() != '/' || path.back() == '/')
        return std::nullopt;
    for (std::size_t start = 1; start <= path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part(path.data() + start, end - start);
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        start = end + 1;
    }
    const std::size_t last = path.rfind('/');
    return PlainName{last == 0 ? std::string_view("/") : std::string_view(path).substr(0, last),
                     std::string_view(path).substr(last + 1)};
}

// The last part of an absolute path, when it can name a file (not "", "." or "..").
std::optional<std::string> fileNameOf(const fs::path& absolute) {
    const fs::path name = absolute.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return nameOf(name);
}

}  // namespace

const PlaceKeys::Folder& PlaceKeys::folderOf(std::string_view folder) {
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        const fs::path path = pathOf(std::string(folder));
        std::error_code ec;
        Folder f;
        fs::path resolved = fs::weakly_canonical(path, ec);
        f.resolved = nameOf(ec ? path.lexically_normal() : resolved);
        // Not there (ENOENT, ENOTDIR) or a file: what a path in it names is not there either.
        const fs::file_type type = fs::status(path, ec).type();
        f.holdsNothing = type == fs::file_type::not_found || type == fs::file_type::regular;
        known = folders_.emplace(folder, std::move(f)).first;
    }
    return known->second;
}

std::string PlaceKeys::of(const std::string& path) {
    std::error_code ec;
    if (const auto plain = plainName(path)) {
        const Folder& folder = folderOf(plain->folder);
        if (!folder.holdsNothing && fs::is_symlink(fs::symlink_status(pathOf(path), ec))) return placeKey(path);
        // Joined as pathOf(resolved) / leaf joins them.
        const std::string& resolved = folder.resolved;
        const bool separated = !resolved.empty() && resolved.back() == '/';
        return platform::comparableName(resolved + (separated ? "" : "/") + std::string(plain->leaf));
    }
    const fs::path absolute = fs::absolute(pathOf(path), ec);
    const auto leaf = ec ? std::nullopt : fileNameOf(absolute);
    if (!leaf) return placeKey(path);
    const Folder& folder = folderOf(nameOf(absolute.parent_path()));
    if (!folder.holdsNothing && fs::is_symlink(fs::symlink_status(absolute, ec))) return placeKey(path);
    return platform::comparableName(nameOf(pathOf(folder.resolved) / pathOf(*leaf)));
}

std::optional<FileIdentity> PlaceKeys::identity(const std::string& path) {
    std::optional<std::string> folderName;
    if (const auto plain = plainName(path)) {
        folderName = std::string(plain->folder);
    } else {
        std::error_code ec;
        const fs::path absolute = fs::absolute(pathOf(path), ec);
        if (!ec && fileNameOf(absolute)) folderName = nameOf(absolute.parent_path());
    }
    if (folderName && folderOf(*folderName).holdsNothing) return std::nullopt;
    return fileIdentity(path);
}

std::string nameKey(const std::string& path) {
    if (plainName(path)) return platform::comparableName(path);
    std::error_code ec;
    const fs::path absolute = fs::absolute(pathOf(path), ec);
    return platform::comparableName(nameOf((ec ? pathOf(path) : absolute).lexically_normal()));
}

namespace {

bool hasParentStep(const std::string& path) {
    if (plainName(path)) return false;
    const fs::path parts = pathOf(path);
    return std::any_of(parts.begin(), parts.end(), [](const fs::path& part) { return part == ".."; });
}

// Whether the identities alone tell that an output is not its input, which
// is there (`input`), without placeKey resolving both names part by part.
// They do where names compare as they are written: the key of a name that
// leads to a file is the file's one resolved name, shared by no other file,
// and the key of a name that leads nowhere names nothing that is there,
// unless a ".." takes it back out of a folder that is not there
// ("new/../in.svg"), which the keys are left to compare.
bool identitiesTellApart(const std::string& outPath, const platform::FileLookup& output) {
    if (!platform::namesCompareAsWritten()) return false;
    return output.id || (output.absent && !hasParentStep(outPath));
}

}  // namespace

void refuseToOverwrite(const std::string& inputPath, const std::string& outPath) {
    if (inputPath.empty()) return;
    const auto input = fileIdentity(inputPath);
    const platform::FileLookup output = platform::lookUpFile(outPath);
    if (input && output.id && *input == *output.id)
        throw SvgError(outPath, "refusing to write over the input file " + inputPath);
    if (input && identitiesTellApart(outPath, output)) return;
    if (placeKey(inputPath) == placeKey(outPath))
        throw SvgError(outPath, "refusing to write over the input file " + inputPath);
}

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;

fs::path directoryOf(const fs::path& target) { return target.has_parent_path() ? target.parent_path() : fs::path("."); }

}  // namespace

std::string outputTarget(const std::string& path) {
    fs::path at = pathOf(path);
    int links = 0;  // followed so far
    std::optional<fs::file_status> last;  // what the name at the chain's end is, where the look told it
    for (;; ++links) {
        if (const std::string place = platform::systemPlace(nameOf(at)); !place.empty())
            throw SvgError(path, "not a place for an output file: " +
                                     (links ? "it leads to " + nameOf(at) + ", in " : std::string()) + place);
        std::error_code ec;
        const fs::file_status here = fs::symlink_status(at, ec);
        if (ec && here.type() != fs::file_type::not_found) break;
        if (!fs::is_symlink(here)) {
            last = here;  // no link: what the name is, is what it leads to (not looked up again)
            break;
        }
        if (links == kMaxLinks) throw SvgError(path, "cannot write the output file: too many levels of symbolic links");
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) throw SvgError(path, "cannot read the symbolic link: " + ec.message());
        at = to.is_absolute() || !at.has_parent_path() ? to : at.parent_path() / to;
    }
    std::error_code ec;
    const fs::file_status status = last ? *last : fs::status(at, ec);
    // A new file at the end of a link could be made anywhere the link points: cp refuses that too.
    if (links > 0 && !fs::exists(status))
        throw SvgError(path, "not writing through the dangling symbolic link to " + nameOf(at));
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw SvgError(path, fs::is_directory(status)
                                 ? "cannot write the output file: a directory of that name is there"
                                 : "cannot write the output file: it is not a regular file (a device or a pipe?)");
    return nameOf(at);
}

namespace {

// Pieces gathered into writes of at least kSize bytes (a larger piece is
// written as it is).
class GatheredWrites {
public:
    static constexpr std::size_t kSize = std::size_t(1) << 20;
    explicit GatheredWrites(const ByteWriter& out) : out_(out) { buffer_.reserve(kSize); }
    void write(std::string_view piece) {
        if (buffer_.size() + piece.size() > kSize) flush();
        if (piece.size() >= kSize) out_(piece);
        else buffer_.append(piece);
    }
    void flush() {
        if (!buffer_.empty()) out_(buffer_);
        buffer_.clear();
    }

private:
    const ByteWriter& out_;
    std::string buffer_;
};

// The bytes of one output, as the file is written.
void produceOutput(const OutputBytes& file, const ByteWriter& out) {
    if (!file.produce) {
        out(file.bytes);
        return;
    }
    GatheredWrites gathered(out);
    file.produce([&gathered](std::string_view piece) { gathered.write(piece); });
    gathered.flush();
}

// For the temporary files' names: an engine seeded once a thread, not a
// random_device made for every document (some microseconds each, most of
// them in a virtual machine's cpuid). A name that is taken is drawn again.
std::uint64_t randomNumber() {
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine();
}

// Temporary files written beside their targets, each in its folder held
// open; those not yet moved into place are removed when it goes. Their names
// have a fixed length, so that any name the target may have leaves room for them.
class StagedFiles {
public:
    explicit StagedFiles(const OutputGuard& guard) : guard_(guard) {}
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;
    ~StagedFiles() {
        for (std::size_t i = 0; i < staged_.size(); ++i) {
            Staged& s = staged_[i];
            platform::closeFile(s.file);
            if (i >= moved_) platform::removeFile(s.folder, s.tempName);
            platform::closeFolder(s.folder);
        }
    }

    void stage(const OutputBytes& file) {
        using Status = platform::NewFileResult::Status;
        const fs::path target = pathOf(outputTarget(file.path));
        const fs::path dir = directoryOf(target);
        platform::OpenFolder folder;
        if (const std::string reason = platform::openFolder(nameOf(dir), folder); !reason.empty()) {
            std::error_code ec;
            if (!fs::is_directory(dir, ec))
                throw SvgError(file.path, "cannot create the output file: there is no directory " + nameOf(dir));
            throw SvgError(file.path, "cannot create the output file: " + reason);
        }
        platform::rememberFileSystemOf(folder);
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[40];
            std::snprintf(name, sizeof name, ".dedover-%016llx.tmp", static_cast<unsigned long long>(randomNumber()));
            // Known before it exists: an interruption from here on removes it.
            TemporaryFileEntry entry(nameOf(dir / name));
            platform::NewFileResult written{};
            try {
                written = platform::writeNewFile(
                    folder, name, [&file](const ByteWriter& out) { produceOutput(file, out); }, guard_.newFileMode);
            } catch (...) {
                platform::closeFolder(folder);
                throw;
            }
            if (written.status == Status::NameTaken) continue;
            if (written.status == Status::CreateFailed) {
                platform::closeFolder(folder);
                throw SvgError(file.path, "cannot create the output file: " + written.reason);
            }
            staged_.push_back(
                {folder, written.file, written.unnamed, name, nameOf(target.filename()), file.path, std::move(entry)});
            if (written.status == Status::WriteFailed)
                throw SvgError(file.path, "cannot write the output file: " + written.reason);
            return;
        }
        platform::closeFolder(folder);
        throw SvgError(file.path, "cannot create a temporary file beside the output");
    }

    // Puts every staged file in its place, in the order staged.
    void moveIntoPlace() {
        std::string refusal;
        const platform::ReplaceCheck check = [&](const FileIdentity& replaced) {
            if (!guard_.inputs) return std::string();
            if (const auto input = guard_.inputs->find(replaced); input != guard_.inputs->end())
                refusal = "refusing to write over the input " + input->second;
            return refusal;
        };
        // Every target first, so that one refused leaves the others as they were too
        // (one file alone is looked at where it is moved, as each is).
        if (staged_.size() > 1)
            for (const Staged& s : staged_)
                if (const auto there = fileIdentity(nameOf(pathOf(s.folder.path) / pathOf(s.targetName)));
                    there && !check(*there).empty())
                    throw SvgError(s.path, refusal);
        for (; moved_ < staged_.size(); ++moved_) {
            const Staged& s = staged_[moved_];
            const std::string reason = platform::moveOver(s.folder, s.file, s.unnamed, s.tempName, s.targetName, check);
            if (!refusal.empty()) throw SvgError(s.path, refusal);
            if (!reason.empty()) throw SvgError(s.path, "cannot write the output file: " + reason);
        }
    }

private:
    struct Staged {
        platform::OpenFolder folder;  // the target's
        std::intptr_t file;           // the temporary file, while open
        bool unnamed;                 // it is not (yet) under tempName
        std::string tempName;         // in the folder
        std::string targetName;       // in the folder: where the path's links lead
        std::string path;             // as given, for messages
        TemporaryFileEntry entry;
    };
    const OutputGuard& guard_;
    std::vector<Staged> staged_;
    std::size_t moved_ = 0;
};

}  // namespace

void writeFilesAtomically(const std::vector<OutputBytes>& files, const OutputGuard& guard) {
    if (files.empty()) return;
    StagedFiles staged(guard);
    for (const OutputBytes& file : files) staged.stage(file);
    staged.moveIntoPlace();
}

bool writeIfNew(const OutputBytes& file, const OutputGuard& guard) {
    const fs::path target = pathOf(file.path);
    if (!platform::systemPlace(file.path).empty()) return false;
    platform::OpenFolder folder;
    if (!platform::openFolder(nameOf(directoryOf(target)), folder).empty()) return false;
    const bool written = platform::writeUnderNewName(
        folder, nameOf(target.filename()), [&file](const ByteWriter& out) { produceOutput(file, out); },
        guard.newFileMode);
    if (written) platform::rememberFileSystemOf(folder);
    platform::closeFolder(folder);
    return written;
}

void writeFileAtomically(const std::string& path, std::string_view bytes) { writeFilesAtomically({{path, bytes}}); }

void writeStandardOutput(std::string_view bytes) {
    const std::string reason = platform::writeStandardOutput(bytes);
    if (!reason.empty()) throw SvgError("standard output", "cannot write: " + reason);
}

}  // namespace dedover::host::svg
