#include "BatchPlan.h"

#include "ToolErrors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>

namespace dedover::cli {

namespace fs = std::filesystem;

namespace {

bool hasExtension(const fs::path& p, const std::string& extension) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == extension;
}

std::vector<std::string> svgFilesIn(const fs::path& dir) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (hasExtension(it->path(), ".svg") && it->is_regular_file(ec)) files.push_back(it->path().string());
    if (ec) throw InputError(dir.string() + ": cannot read the directory: " + ec.message());
    if (files.empty()) throw InputError(dir.string() + ": the directory holds no .svg file");
    std::sort(files.begin(), files.end());
    return files;
}

// Where one document's file goes for an option (--output DIR or FILE).
std::string destination(const std::string& option, const std::string& value, bool batch, const std::string& input,
                        const char* extension) {
    if (value.empty()) return {};
    std::error_code ec;
    const bool isDir = fs::is_directory(value, ec);
    // A path that exists as a file, or that is named like one of the files it
    // would hold, is not taken for a directory to be made.
    if (batch && !isDir && (fs::exists(value, ec) || hasExtension(value, extension)))
        throw UsageError(option + " " + value + ": with several documents this must be a directory");
    if (batch || isDir) return (fs::path(value) / fs::path(input).stem()).string() + extension;
    return value;
}

// The file a path leads to, symbolic links and ".." resolved, as far as it exists.
std::string fileKey(const std::string& path) {
    std::error_code ec;
    const fs::path key = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal().string() : key.string();
}

}  // namespace

BatchPlan planBatch(const std::vector<std::string>& inputs, const std::string& output, const std::string& preview) {
    BatchPlan plan;
    std::vector<std::string> files;
    for (const auto& in : inputs) {
        std::error_code ec;
        if (fs::is_directory(in, ec)) {
            plan.batch = true;
            for (auto& f : svgFilesIn(in)) files.push_back(std::move(f));
        } else {
            files.push_back(in);
        }
    }
    plan.batch = plan.batch || files.size() > 1;

    std::vector<std::pair<std::string, std::string>> written;  // path, the option it comes from
    for (const auto& in : files) {
        BatchItem item{in, destination("--output", output, plan.batch, in, ".svg"),
                       destination("--preview", preview, plan.batch, in, ".png")};
        if (!item.output.empty()) written.emplace_back(item.output, "--output");
        if (!item.preview.empty()) written.emplace_back(item.preview, "--preview");
        plan.items.push_back(std::move(item));
    }

    std::map<std::string, std::string> inputKeys;  // key -> the input as given
    for (const auto& in : files) inputKeys.emplace(fileKey(in), in);
    std::set<std::string> outputKeys;
    for (const auto& [path, option] : written) {
        const std::string key = fileKey(path);
        if (const auto in = inputKeys.find(key); in != inputKeys.end())
            throw UsageError(option + " " + path + " would overwrite the input " + in->second);
        if (!outputKeys.insert(key).second)
            throw UsageError(option + " " + path + " would be written twice (two documents of the same name?)");
    }

    for (const std::string* dir : {&output, &preview}) {
        if (dir->empty() || !plan.batch) continue;
        std::error_code ec;
        fs::create_directories(*dir, ec);
        if (ec) throw InputError(*dir + ": cannot create the directory: " + ec.message());
    }
    return plan;
}

}  // namespace dedover::cli
