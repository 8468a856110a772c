// One folder's entries as the batch's walk needs them, in one pass over the
// folder: each name and what it is, links followed; on POSIX also the
// identity of the file a name leads to, wherever the listing had to look at
// it anyway (a link) or was asked to (`identities`), by a look relative to
// the folder, not along the whole path again. FolderListing_posix.cpp reads
// the folder with readdir, FolderListing_win32.cpp with std::filesystem.
#pragma once

#include "host/output/OutputFile.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dedover::cli {

struct ListedEntry {
    std::string name;                  // the entry's own name, as the system gives it
    std::filesystem::file_type type;   // links followed; not_found where that could not be told
    std::optional<host::svg::FileIdentity> identity;  // of what it leads to, where known
};

// The entries of the folder `folder` (not "." and ".."), in the order the
// system lists them. `identities`: the identity of each regular file a
// walk takes for a drawing (.svg, .svgz) is wanted too. Returns why the folder cannot be read, or an empty string.
std::string listFolder(const std::filesystem::path& folder, bool identities, std::vector<ListedEntry>& entries);

}  // namespace dedover::cli
