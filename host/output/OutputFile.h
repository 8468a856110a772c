// Writing the module's output files: never over the file that was read, and
// atomically, so that a reader sees the old file or the whole new one and a
// failed write leaves no partial file behind. A file that is replaced is
// replaced by bytes already on disk; new files are flushed together at the
// run's end (OutputDurability.h: a program that writes outputs calls
// makeOutputsDurable before it says it succeeded). An output that is a symbolic
// link is written through, to the file it leads to, as cp does; the link
// stays as it was. Permissions as cp gives them: a new file takes its
// input's (less the umask), a replaced one keeps its own and, where the
// process may set them, its owner and group; never setuid or setgid. The
// temporary files are known to TemporaryFiles.h until they are moved into
// place.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace dedover::host::svg {

// What the system knows a file by, whatever name leads to it (device and
// inode; volume and file index on Windows).
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;

    friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
        return a.volume == b.volume && a.file == b.file;
    }
    friend bool operator<(const FileIdentity& a, const FileIdentity& b) {
        return std::tie(a.volume, a.file) < std::tie(b.volume, b.file);
    }
};

// The identity of the file `path` leads to (links followed); nothing when no
// file is there or it cannot be looked at.
std::optional<FileIdentity> fileIdentity(const std::string& path);

// The identity of the file standard input reads, when it is a regular file
// (`tool - < a.svg`); nothing for a pipe, a terminal or a device.
std::optional<FileIdentity> standardInputIdentity();

// The files no output of a run may replace, whatever name leads to them: its
// inputs, each with the name it was given by.
using ProtectedFiles = std::map<FileIdentity, std::string>;

// What a document's outputs are written with.
struct OutputGuard {
    const ProtectedFiles* inputs = nullptr;  // checked again at the moment each output takes its place
    unsigned newFileMode = 0666;             // a new output's permissions before the umask (newFileMode())
};

// The permissions a new output of the file `inputPath` gets before the umask,
// as cp gives them: the input's, without setuid, setgid or sticky bits; an
// empty path is standard input; 0666 for what is no regular file.
unsigned newFileMode(const std::string& inputPath);

// A key that two paths share exactly when they name the same place as the
// file system compares names (case-insensitively on Windows): absolute,
// "." and ".." and the links of the part that exists resolved. For outputs
// that do not exist yet, which have no identity.
std::string placeKey(const std::string& path);

// placeKey and fileIdentity for many paths, each folder looked at once (as
// it is when it is first asked for), so that a plan of thousands of outputs
// in a few folders resolves a few folders, not every path's every part, and
// asks nothing of the files of a folder that is not there yet. A path whose
// last part is a symbolic link is resolved whole, as placeKey does.
class PlaceKeys {
public:
    std::string of(const std::string& path);
    // fileIdentity(path); nothing, without asking, when its folder is not
    // there (or is a file): no file can be in it.
    std::optional<FileIdentity> identity(const std::string& path);

private:
    struct Folder {
        std::string resolved;       // its name, resolved as placeKey resolves it
        bool holdsNothing = false;  // not there, or a file
    };
    const Folder& folderOf(std::string_view absoluteFolder);

    std::map<std::string, Folder, std::less<>> folders_;  // absolute folder -> what it is
};

// A key that two paths share when they are the same name as the file system
// compares names: absolute, "." and ".." taken out, links left as they are.
std::string nameKey(const std::string& path);

// Throws SvgError naming outPath when outPath is, or leads to, the same file
// as inputPath (an empty inputPath is no file).
void refuseToOverwrite(const std::string& inputPath, const std::string& outPath);

// The file that writing `path` replaces or makes: `path`, or the file its
// chain of symbolic links ends at. Throws SvgError naming `path` when that is
// no place for an output: a link that leads nowhere (dangling), a directory,
// a device, a pipe or a socket, anything in /proc and the like (or a device
// name such as NUL on Windows).
std::string outputTarget(const std::string& path);

// Writes bytes to a new temporary file in the target's folder (see
// outputTarget) and renames it to the target; when that replaces a file, the
// new bytes are flushed to disk first. Throws
// SvgError naming path on failure, after removing the temporary file.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// A file's bytes made as they are written: the producer hands them to the
// writer piece by piece, in order (pieces of any size; they are gathered
// into large writes). What it throws ends the write and is passed on.
using ByteWriter = std::function<void(std::string_view)>;
using ByteProducer = std::function<void(const ByteWriter& write)>;

struct OutputBytes {
    std::string path;
    std::string_view bytes;
    ByteProducer produce = {};  // when set, the file holds what it writes, and bytes is not used
};

// Writes several files as one: each goes to a temporary file beside its
// target first, and only once all of them are complete do they take their
// places. When one cannot be created or written, every temporary file is
// removed and no path is touched. Just before each takes its place, what it
// replaces is looked at again: one of guard.inputs, or a link come since the
// target was found, is refused then. Throws SvgError naming the path that failed.
void writeFilesAtomically(const std::vector<OutputBytes>& files, const OutputGuard& guard = {});

// Writes one file where nothing has its name yet, in a step that replaces
// nothing: made whole without a name in its folder, then given the name only
// if it is still free (where the system can: Linux). True when written (made
// durable at the run's end, as writeFilesAtomically's new files are); false,
// with nothing changed, when anything has the name (a file, a link, a
// device) or the file cannot be made so: the caller then takes the way that
// looks at what is there first (refuseToOverwrite, writeFilesAtomically) and
// says what stands against it. What this way could harm is only ever at a
// name that is taken, so it looks at nothing before: many workers writing
// into one folder wait on its lock for each look at a name not there yet.
bool writeIfNew(const OutputBytes& file, const OutputGuard& guard = {});

// Writes bytes to the standard output unchanged (no line-end translation on
// Windows). Throws SvgError naming "standard output" when that fails.
void writeStandardOutput(std::string_view bytes);

}  // namespace dedover::host::svg
