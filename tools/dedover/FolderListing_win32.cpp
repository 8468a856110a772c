/*
 * Lists a folder through std::filesystem's non-throwing calls, leaving each identity unset.
 */
#include "FolderListing.h"

#include "host/core/FileNames.h"

namespace dedover::cli {

namespace fs = std::filesystem;

std::string listFolder(const fs::path& folder, bool, std::vector<ListedEntry>& entries) {
    std::error_code ec;
    // increment(ec) is used because ++ would throw. An error ends the loop, and the entries
    // gathered so far stay in the caller's vector.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The type the listing gave, when it is no link, without asking the system again.
        ListedEntry entry{host::nameOf(it->path().filename()), fs::file_type::none, std::nullopt};
        std::error_code typeError;
        if (it->is_directory(typeError)) entry.type = fs::file_type::directory;
        else if (!typeError && it->is_regular_file(typeError)) entry.type = fs::file_type::regular;
        else entry.type = fs::status(it->path(), typeError).type();
        // A type that cannot be told marks this entry alone; typeError is kept apart from ec, so
        // the walk goes on.
        if (typeError) entry.type = fs::file_type::not_found;
        entries.push_back(std::move(entry));
    }
    return ec ? ec.message() : std::string();
}

}  // namespace dedover::cli
