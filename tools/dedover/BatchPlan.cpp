#include "BatchPlan.h"

#include "EarlierOutput.h"
#include "FolderListing.h"
#include "OutputNames.h"
#include "ToolErrors.h"
#include "host/core/FileNames.h"
#include "host/source/DrawingFileName.h"

#include "host/output/OutputFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <unordered_map>
#include <optional>

namespace dedover::cli {

const char* const kStandardOutput = "-";

namespace fs = std::filesystem;
namespace svg = host::svg;

namespace {

bool hasExtension(const fs::path& p, const std::string& extension) {
    std::string ext = host::nameOf(p.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == extension;
}

// A document found, and where its files go under an output folder.
struct Found {
    std::string path;
    std::string relative;  // below the folder it was found in, "/" between parts (only when outputs are written)
    std::optional<svg::FileIdentity> identity;  // of the file, where the walk looked it up
};

// Where the separator between parts is "/": names are joined and taken
// apart as strings, not part by part by std::filesystem, whose result they
// are (a batch's plan makes names for thousands of drawings).
constexpr bool kSlashNames = fs::path::preferred_separator == '/';

// The name with its last part's extension replaced by `extension` (which
// begins with "."), as path::replace_extension does: a last part of ".",
// "..", or one that begins with its only "." has none to replace.
std::string withExtension(std::string name, const char* extension) {
    const std::size_t slash = name.rfind('/');
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view leaf = std::string_view(name).substr(start);
    if (!(leaf.size() <= 2 && !leaf.empty() && leaf.front() == '.'))
        if (const std::size_t dot = leaf.rfind('.'); dot != std::string_view::npos && dot != 0) name.resize(start + dot);
    return name + extension;
}

// Lists the drawings of the folders named on the command line: their
// drawings in name order and, when recursive, those of their folders in the
// same walk. Links to folders are followed, except back into a folder the walk
// is in (a loop); a folder reached by two names is listed under each. A name
// that leads nowhere (a symbolic link that dangles or loops) is listed too,
// so that reading it reports why, rather than passing over it in silence;
// special files are left out.
// Whether a folder holds folders (that -r would read).
bool hasDirectories(const std::string& dir) {
    std::error_code ec;
    for (fs::directory_iterator it(host::pathOf(dir), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) return true;
    return false;
}

class FolderWalk {
public:
    // `mirror`: where each drawing lies below the folder is wanted (Found::relative).
    FolderWalk(bool recursive, bool mirror, std::vector<svg::FileIdentity> outputFolders, BatchPlan& plan)
        : recursive_(recursive), mirror_(mirror), outputFolders_(std::move(outputFolders)), plan_(plan) {}

    // A folder named on the command line. Throws InputError when it cannot
    // be read or holds no drawing.
    std::vector<Found> walk(const std::string& dir) {
        std::vector<Found> found;
        std::string problem;
        writtenAs_ = dir;
        list(host::pathOf(dir), svg::fileIdentity(dir), {}, found, problem);
        if (!problem.empty()) throw InputError(dir + ": cannot read the directory: " + problem);
        if (found.empty())
            throw InputError(dir + ": the directory holds no .svg or .svgz file" +
                             (!recursive_ && hasDirectories(dir) ? std::string(" (use -r to read its directories too)")
                                                                 : std::string()));
        return found;
    }

    // The output folders the walk came to and passed over.
    const std::vector<svg::FileIdentity>& passedOver() const { return passedOver_; }

private:
    // Whether a folder inside the walk is to be walked; notes why not
    // otherwise. An output folder is passed over: its files are outputs.
    bool enter(const std::string& dir, const std::optional<svg::FileIdentity>& id) {
        if (!id) return true;
        if (std::find(outputFolders_.begin(), outputFolders_.end(), *id) != outputFolders_.end()) {
            passOver(dir, *id);
            return false;
        }
        for (const auto& [ancestor, name] : path_)
            if (ancestor == *id) {
                plan_.notes.push_back(dir + ": leads back to " + name + ", which is being read; not read again");
                return false;
            }
        return true;
    }

    void list(const fs::path& dir, const std::optional<svg::FileIdentity>& id, const std::string& relative,
              std::vector<Found>& found, std::string& problem) {
        std::vector<ListedEntry> entries;
        if (std::string why = listFolder(dir, mirror_, entries); !why.empty()) {
            problem = std::move(why);
            return;
        }
        std::sort(entries.begin(), entries.end(),
                  [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
        const std::string dirName = shown(dir);
        // A name in the folder as it is shown: shown(dir / name).
        const auto shownBelow = [&](const std::string& name) {
            return kSlashNames ? host::joinName(dirName, name) : shown(dir / host::pathOf(name));
        };
        if (id) path_.emplace_back(*id, dirName);
        for (const ListedEntry& e : entries) {
            if (recursive_ && e.type == fs::file_type::directory) {
                const fs::path path = dir / host::pathOf(e.name);
                const std::string name = shownBelow(e.name);
                const auto folder = e.identity ? e.identity : svg::fileIdentity(name);
                if (!enter(name, folder)) continue;
                std::string below;
                list(path, folder, mirror_ ? host::joinName(relative, e.name) : std::string(), found, below);
                if (!below.empty()) {
                    plan_.notes.push_back(name + ": cannot read the directory: " + below);
                    plan_.incomplete = true;
                }
                continue;
            }
            if (!svg::isSvgFileName(e.name)) continue;
            // A name that leads nowhere is listed too: reading it says why.
            if (e.type == fs::file_type::regular || e.type == fs::file_type::not_found)
                found.push_back({shownBelow(e.name), mirror_ ? host::joinName(relative, e.name) : std::string(), e.identity});
        }
        if (id) path_.pop_back();
    }

    // An output folder met in the walk: not read, and its drawings named in a
    // note, that none of them goes unread without a word (the first
    // kNamedAtMost of them; how many more there are).
    void passOver(const std::string& dir, const svg::FileIdentity& id) {
        if (std::find(passedOver_.begin(), passedOver_.end(), id) == passedOver_.end()) passedOver_.push_back(id);
        constexpr std::size_t kNamedAtMost = 10;
        std::vector<std::string> drawings;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(host::pathOf(dir), fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            if (svg::isSvgFileName(host::nameOf(it->path())) && !it->is_directory(ec)) drawings.push_back(shown(it->path()));
        if (drawings.empty()) return;
        std::sort(drawings.begin(), drawings.end());
        std::string named;
        for (std::size_t i = 0; i < drawings.size() && i < kNamedAtMost; ++i) named += (i ? ", " : "") + drawings[i];
        if (drawings.size() > kNamedAtMost) named += " and " + std::to_string(drawings.size() - kNamedAtMost) + " more";
        plan_.notes.push_back(dir + ": an output folder, not read; the drawings in it are not documents of this run: " + named);
    }

    // A path of the walk as it is printed: as the folder was written.
    std::string shown(const fs::path& path) const { return host::shownName(path, writtenAs_); }

    bool recursive_;
    bool mirror_;
    std::string writtenAs_;  // the folder named on the command line
    std::vector<svg::FileIdentity> outputFolders_;
    std::vector<svg::FileIdentity> passedOver_;
    BatchPlan& plan_;
    std::vector<std::pair<svg::FileIdentity, std::string>> path_;  // the folders being read, outermost first
};

// A path the user ended with a separator ("previews/") names a directory.
bool namesDirectory(const std::string& value) {
    return !value.empty() && (value.back() == '/' || value.back() == static_cast<char>(fs::path::preferred_separator));
}

// An option's value (--output, --preview) as the system has it, looked at
// once for every document of the plan.
struct OptionValue {
    std::string value;
    bool isDirectory = false;  // a directory of that name is there (links followed)
    bool exists = false;       // something of that name is there
    std::string shown;         // the value as a folder's name is shown (shownName)
};

OptionValue lookAt(const std::string& value) {
    OptionValue v;
    v.value = value;
    if (value.empty() || value == kStandardOutput) return v;
    v.shown = host::shownName(host::pathOf(value), value);
    std::error_code ec;
    v.isDirectory = fs::is_directory(host::pathOf(value), ec);
    v.exists = v.isDirectory || fs::exists(host::pathOf(value), ec);
    return v;
}

// Whether an option's value stands for a directory of outputs: always with
// several documents, and otherwise when it is one or is written as one
// (`extensionless`: or has no extension, see OutputNames.h).
bool takenAsDirectory(const OptionValue& v, bool batch, bool extensionless) {
    if (v.value.empty() || v.value == kStandardOutput) return false;
    return batch || namesDirectory(v.value) || v.isDirectory || (extensionless && namesNewDirectory(v.value));
}

// Where one document's file goes for an option (--output DIR or FILE).
std::string destination(const std::string& option, const OptionValue& v, bool batch, const Found& input,
                        const char* extension, bool extensionless) {
    const std::string& value = v.value;
    if (value.empty()) return {};
    if (value == kStandardOutput) {
        if (batch) throw UsageError(option + " -: the standard output takes one document only");
        return value;
    }
    // A path that exists as a file, or that is named like one of the files it
    // would hold, is not taken for a directory to be made.
    if (batch && !v.isDirectory && (v.exists || hasExtension(host::pathOf(value), extension)))
        throw UsageError(option + " " + value + ": with several documents this must be a directory");
    if (takenAsDirectory(v, batch, extensionless))
        return kSlashNames ? withExtension(host::joinName(v.shown, input.relative), extension)
                           : host::shownName((host::pathOf(value) / host::pathOf(input.relative)).replace_extension(extension),
                                             value);
    return value;
}

// The identities of the output folders that exist: never walked for drawings.
std::vector<svg::FileIdentity> outputFolders(const BatchRequest& request) {
    std::vector<svg::FileIdentity> ids;
    for (const std::string* dir : {&request.output, &request.preview}) {
        std::error_code ec;
        if (dir->empty() || *dir == kStandardOutput || !fs::is_directory(host::pathOf(*dir), ec)) continue;
        if (const auto id = svg::fileIdentity(*dir)) ids.push_back(*id);
    }
    return ids;
}

struct Planned {
    BatchItem item;
    std::optional<svg::FileIdentity> identity;
};

// Leaves out the names that would only repeat an earlier one's run: the same
// name again, or another name of the same document whose files are the
// first one's. The rest, the same document by other names included, run once each.
std::vector<Planned> readOncePerName(std::vector<Planned> planned, std::vector<std::string>& notes) {
    std::vector<Planned> kept;
    std::unordered_map<std::string, std::string> names;         // name key -> the input as given
    std::multimap<svg::FileIdentity, std::size_t> documents;     // identity -> its names in kept
    svg::PlaceKeys places;
    // The places of a kept document's outputs, worked out once it is compared:
    // a document the walk reaches by many names (links to folders) is compared with each.
    struct Places {
        std::optional<std::string> output, preview;
    };
    std::vector<Places> keptPlaces;
    const auto placeOf = [&](std::optional<std::string>& known, const std::string& path) -> const std::string& {
        if (!known) known = places.of(path);
        return *known;
    };
    for (Planned& p : planned) {
        const auto [first, added] = names.emplace(svg::nameKey(p.item.input), p.item.input);
        if (!added) {
            notes.push_back(p.item.input + ": given again" +
                            (first->second == p.item.input ? std::string() : " (as " + first->second + ")") +
                            "; read once");
            continue;
        }
        const Planned* same = nullptr;
        Places own;  // p's, once asked
        if (p.identity && (!p.item.output.empty() || !p.item.preview.empty())) {
            const auto [from, to] = documents.equal_range(*p.identity);
            for (auto it = from; it != to && !same; ++it) {
                const Planned& k = kept[it->second];
                Places& theirs = keptPlaces[it->second];
                if (placeOf(theirs.output, k.item.output) == placeOf(own.output, p.item.output) &&
                    placeOf(theirs.preview, k.item.preview) == placeOf(own.preview, p.item.preview))
                    same = &k;
            }
        }
        if (same) {
            notes.push_back(p.item.input + ": the same document as " + same->item.input +
                            ", with the same output files; read once");
            continue;
        }
        if (p.identity) documents.emplace(*p.identity, kept.size());
        kept.push_back(std::move(p));
        keptPlaces.push_back(std::move(own));
    }
    return kept;
}

// The file an input is: "-" is the file standard input reads, when it reads one.
std::optional<svg::FileIdentity> inputIdentity(const std::string& input) {
    return input == "-" ? svg::standardInputIdentity() : svg::fileIdentity(input);
}

// An input as messages name it.
std::string shownInput(const std::string& input) { return input == "-" ? "read from standard input" : input; }

// No output over an input (`inputs`: the planned inputs' identities),
// whatever name leads to it, and no two outputs on one file.
void refuseOverlaps(const std::vector<Planned>& planned, const svg::ProtectedFiles& inputs) {
    struct Written {
        const char* option;
        const std::string* input;
    };
    std::unordered_map<std::string, Written> outputs;  // place key -> who writes there
    svg::PlaceKeys places;
    for (const Planned& p : planned) {
        for (const auto& [option, path] :
             {std::pair<const char*, const std::string*>{"--output", &p.item.output}, {"--preview", &p.item.preview}}) {
            if (path->empty() || *path == kStandardOutput) continue;
            if (const auto id = places.identity(*path))
                if (const auto in = inputs.find(*id); in != inputs.end())
                    throw UsageError(std::string(option) + " " + *path + " would overwrite the input " + in->second);
            const auto [first, added] = outputs.emplace(places.of(*path), Written{option, &p.item.input});
            if (added) continue;
            if (*first->second.input == p.item.input)
                throw UsageError(std::string(option) + " " + *path + ": " + first->second.option + " writes there too");
            throw UsageError(std::string(option) + " " + *path + " would be written for both " +
                             *first->second.input + " and " + p.item.input + " (documents of the same name)");
        }
    }
}

// An output folder the walk passed over holds the user's drawings, for all
// the walk knows: one that an output would replace is refused, unless it is
// this command's own earlier output of the same input (EarlierOutput.h).
void refuseToReplaceDrawings(const std::vector<Planned>& planned, const std::string& outputFolder) {
    for (const Planned& p : planned) {
        const std::string& output = p.item.output;
        std::error_code ec;
        if (output.empty() || output == kStandardOutput || !fs::exists(host::pathOf(output), ec)) continue;
        if (p.item.input != "-" && isEarlierMarkedCopy(output, p.item.input)) continue;
        throw UsageError("--output " + output + ": a drawing is there already, and it is not a marked copy of " +
                         shownInput(p.item.input) + "; not replacing it (" + outputFolder +
                         " is inside the folders read, passed over as the output folder; remove the drawing or "
                         "choose another folder)");
    }
}

}  // namespace

BatchPlan planBatch(const BatchRequest& request) {
    BatchPlan plan;
    if (request.output == kStandardOutput && request.preview == kStandardOutput)
        throw UsageError("--output - and --preview -: only one of them can go to the standard output");

    // The inputs' identities and places below their folders matter only where outputs are written.
    const bool writes = !request.output.empty() || !request.preview.empty();
    FolderWalk walk(request.recursive, writes, outputFolders(request), plan);
    std::vector<Found> files;
    for (const auto& in : request.inputs) {
        std::error_code ec;
        if (fs::is_directory(host::pathOf(in), ec)) {
            plan.batch = true;
            for (auto& f : walk.walk(in)) files.push_back(std::move(f));
        } else {
            files.push_back({in, in == "-" ? std::string("standard-input") : host::nameOf(host::pathOf(in).filename()),
                              std::nullopt});
        }
    }
    plan.batch = plan.batch || files.size() > 1;

    const OptionValue output = lookAt(request.output), preview = lookAt(request.preview);
    std::vector<Planned> planned;
    for (const Found& in : files)
        planned.push_back({BatchItem{in.path, destination("--output", output, plan.batch, in, svg::markedFileExtension(in.path),
                                                         request.extensionlessIsDirectory),
                                     destination("--preview", preview, plan.batch, in, ".png", request.extensionlessIsDirectory),
                                     plan.batch},
                           !writes ? std::nullopt : in.identity ? in.identity : inputIdentity(in.path)});
    planned = readOncePerName(std::move(planned), plan.notes);
    for (const Planned& p : planned)
        if (p.identity) plan.inputs.emplace(*p.identity, shownInput(p.item.input));
    refuseOverlaps(planned, plan.inputs);
    if (takenAsDirectory(output, plan.batch, request.extensionlessIsDirectory))
        if (const auto id = svg::fileIdentity(request.output);
            id && std::find(walk.passedOver().begin(), walk.passedOver().end(), *id) != walk.passedOver().end())
            refuseToReplaceDrawings(planned, request.output);
    plan.items.reserve(planned.size());
    for (Planned& p : planned) plan.items.push_back(std::move(p.item));

    for (const OptionValue* dir : {&output, &preview}) {
        if (!takenAsDirectory(*dir, plan.batch, request.extensionlessIsDirectory)) continue;
        std::error_code ec;
        fs::create_directories(host::pathOf(dir->value), ec);
        if (ec) throw InputError(dir->value + ": cannot create the directory: " + ec.message());
    }
    // A folder made for this run holds no output yet, nor a file named on its own that is not there.
    if (!request.output.empty() && request.output != kStandardOutput && !output.exists)
        for (BatchItem& item : plan.items) item.outputNew = true;
    return plan;
}

}  // namespace dedover::cli
