/*
 * Reads rule titles from text files and works out which of them hold for a document. Each title
 * keeps the file and line it came from, so that a title the menu does not know can be reported
 * there. Folder rules are tied to documents by name alone: findFolderRules keeps the folder as it
 * was typed, and rulesFor looks for that spelling at the start of the document's name.
 */
#include "CheckRules.h"

#include "ToolErrors.h"

#include "host/core/FileNames.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace dedover::cli {

namespace {

std::string trimmed(const std::string& s) {
    // With "\r" in the set, a file with CRLF line ends gives the same titles.
    const auto first = s.find_first_not_of(" \t\r\f\v");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\f\v") - first + 1);
}

bool isSeparator(char c) {
    return c == '/' || (std::filesystem::path::preferred_separator == L'\\' && c == '\\');
}

// Whether the document named `input` lies in `folder` (as the batch names them).
bool inFolder(const std::string& folder, const std::string& input) {
    // With folder "in", "in/sub/a.svg" matches because a separator follows the prefix, and
    // "in2/a.svg" does not. The size test also keeps input[folder.size()] inside the string.
    if (input.size() <= folder.size() || input.compare(0, folder.size(), folder) != 0) return false;
    return isSeparator(folder.back()) || isSeparator(input[folder.size()]);
}

}  // namespace

bool CheckRules::empty() const {
    if (!common.empty()) return false;
    // A rules file that holds only comments still leaves an entry here, one without rules.
    for (const FolderRules& f : folders)
        if (!f.rules.empty()) return false;
    return true;
}

std::vector<CheckRule> readRulesFile(const std::string& path) {
    std::ifstream in(host::pathOf(path), std::ios::binary);
    if (!in) throw UsageError(path + ": cannot read the rules file");
    std::vector<CheckRule> rules;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // A UTF-8 byte order mark would otherwise become part of the first title.
        if (number == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        const std::string title = trimmed(line.substr(0, line.find('#')));
        if (!title.empty()) rules.push_back({title, path + ":" + std::to_string(number)});
    }
    // The loop ends at the end of the file and on a read error alike; bad() tells the second.
    if (in.bad()) throw UsageError(path + ": cannot read the rules file");
    return rules;
}

std::vector<FolderRules> findFolderRules(const std::vector<std::string>& inputs) {
    std::vector<FolderRules> found;
    for (const std::string& input : inputs) {
        std::error_code ec;
        if (input == "-" || !std::filesystem::is_directory(host::pathOf(input), ec)) continue;
        const std::filesystem::path file = host::pathOf(input) / kFolderRulesName;
        if (!std::filesystem::exists(file, ec)) continue;
        std::string name = input;
        if (!isSeparator(name.back())) name += '/';
        name += kFolderRulesName;
        found.push_back({input, readRulesFile(name)});
    }
    return found;
}

std::vector<CheckRule> rulesFor(const CheckRules& rules, const std::string& input) {
    std::vector<CheckRule> out = rules.common;
    // Folders can nest: with "in" and "in/sub" both given, in/sub/a.svg gets the rules of both.
    for (const FolderRules& f : rules.folders)
        if (inFolder(f.folder, input)) out.insert(out.end(), f.rules.begin(), f.rules.end());
    return out;
}

}  // namespace dedover::cli
