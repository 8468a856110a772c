#include "BatchPlan.h"

#include "ToolErrors.h"

#include "host/core/FileNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

bool hasExtension(const fs::path& p, const std::string& extension) {
    std::string ext = host::nameOf(p.extension());
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == extension;
}

// The directory's *.svg files in name order. A name that leads nowhere (a
// symbolic link that dangles or loops) is listed too, so that reading it
// reports why, rather than passing over it in silence; directories and
// special files are left out.
std::vector<std::string> svgFilesIn(const std::string& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(host::pathOf(dir), ec), end; !ec && it != end; it.increment(ec)) {
        if (!hasExtension(it->path(), ".svg")) continue;
        std::error_code entryError;
        const fs::file_type type = it->status(entryError).type();
        if (entryError || type == fs::file_type::regular || type == fs::file_type::not_found)
            files.push_back(host::joinName(dir, host::nameOf(it->path().filename())));
    }
    if (ec) throw InputError(dir + ": cannot read the directory: " + ec.message());
    if (files.empty()) throw InputError(dir + ": the directory holds no .svg file");
    std::sort(files.begin(), files.end());
    return files;
}

// A path the user ended with a separator ("previews/") names a directory.
bool namesDirectory(const std::string& value) {
    return !value.empty() && (value.back() == '/' || value.back() == static_cast<char>(fs::path::preferred_separator));
}

// Whether an option's value stands for a directory of outputs: always with
// several documents, and otherwise when it is one or is written as one.
bool takenAsDirectory(const std::string& value, bool batch) {
    std::error_code ec;
    return batch || namesDirectory(value) || fs::is_directory(host::pathOf(value), ec);
}

// Where one document's file goes for an option (--output DIR or FILE).
std::string destination(const std::string& option, const std::string& value, bool batch, const std::string& input,
                        const char* extension) {
    if (value.empty()) return {};
    std::error_code ec;
    // A path that exists as a file, or that is named like one of the files it
    // would hold, is not taken for a directory to be made.
    if (batch && !fs::is_directory(host::pathOf(value), ec) &&
        (fs::exists(host::pathOf(value), ec) || hasExtension(host::pathOf(value), extension)))
        throw UsageError(option + " " + value + ": with several documents this must be a directory");
    if (takenAsDirectory(value, batch)) {
        const std::string stem = input == "-" ? "standard-input" : host::nameOf(host::pathOf(input).stem());
        return host::joinName(value, stem + extension);
    }
    return value;
}

// The file a path leads to, symbolic links and ".." resolved, as far as it exists.
std::string fileKey(const std::string& path) {
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(fs::absolute(host::pathOf(path), ec), ec);
    return host::nameOf(ec ? fs::absolute(host::pathOf(path), ec).lexically_normal() : key);
}

}  // namespace

BatchPlan planBatch(const std::vector<std::string>& inputs, const std::string& output, const std::string& preview) {
    BatchPlan plan;
    std::vector<std::string> files;
    for (const auto& in : inputs) {
        std::error_code ec;
        if (fs::is_directory(host::pathOf(in), ec)) {
            plan.batch = true;
            for (auto& f : svgFilesIn(in)) files.push_back(std::move(f));
        } else {
            files.push_back(in);
        }
    }
    plan.batch = plan.batch || files.size() > 1;

    struct Written {
        std::string path;
        const char* option;
        std::string input;
    };
    std::vector<Written> written;
    for (const auto& in : files) {
        BatchItem item{in, destination("--output", output, plan.batch, in, ".svg"),
                       destination("--preview", preview, plan.batch, in, ".png")};
        if (!item.output.empty()) written.push_back({item.output, "--output", in});
        if (!item.preview.empty()) written.push_back({item.preview, "--preview", in});
        plan.items.push_back(std::move(item));
    }

    std::map<std::string, std::string> inputKeys;  // key -> the input as given
    for (const auto& in : files) {
        const auto [first, added] = inputKeys.emplace(fileKey(in), in);
        if (!added)
            throw UsageError(in + ": the same document is given twice" +
                             (first->second == in ? std::string() : " (also as " + first->second + ")"));
    }
    std::map<std::string, const Written*> outputKeys;
    for (const Written& w : written) {
        const std::string key = fileKey(w.path);
        if (const auto in = inputKeys.find(key); in != inputKeys.end())
            throw UsageError(std::string(w.option) + " " + w.path + " would overwrite the input " + in->second);
        const auto [first, added] = outputKeys.emplace(key, &w);
        if (added) continue;
        if (first->second->input == w.input)
            throw UsageError(std::string(w.option) + " " + w.path + ": " + first->second->option + " writes there too");
        throw UsageError(std::string(w.option) + " " + w.path + " would be written for both " + first->second->input +
                         " and " + w.input + " (documents of the same name)");
    }

    for (const std::string* dir : {&output, &preview}) {
        if (dir->empty() || !takenAsDirectory(*dir, plan.batch)) continue;
        std::error_code ec;
        fs::create_directories(host::pathOf(*dir), ec);
        if (ec) throw InputError(*dir + ": cannot create the directory: " + ec.message());
    }
    return plan;
}

}  // namespace dedover::cli
