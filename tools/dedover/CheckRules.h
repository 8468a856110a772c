// The rules of a check: filter titles whose selection is a problem. They come
// from --deny, from a rules file (--rules FILE) and from the rules file a
// folder keeps beside its drawings (.dedover-check), which holds for the
// drawings found in that folder.
#pragma once

#include <string>
#include <vector>

namespace dedover::cli {

// The name of the rules file a folder keeps.
constexpr const char* kFolderRulesName = ".dedover-check";

struct CheckRule {
    std::string title;   // as written; the menu's own title is found when it runs (FilterTitles.h)
    std::string origin;  // where it was written: "--deny", "rules.txt:3"
};

struct FolderRules {
    std::string folder;  // as named on the command line
    std::vector<CheckRule> rules;
};

struct CheckRules {
    std::vector<CheckRule> common;     // --deny and --rules: for every document
    std::vector<FolderRules> folders;  // for the drawings found in each folder

    bool empty() const;
};

// The rules of a rules file: one title a line; "#" begins a comment, which
// runs to the end of the line; blank lines and spaces around a title do not
// count. Throws UsageError when the file cannot be read.
std::vector<CheckRule> readRulesFile(const std::string& path);

// The rules of each folder among the inputs that has a rules file.
std::vector<FolderRules> findFolderRules(const std::vector<std::string>& inputs);

// The rules for a document of the batch (its input name as the batch names
// it): the common ones, then those of each folder it was found in.
std::vector<CheckRule> rulesFor(const CheckRules& rules, const std::string& input);

}  // namespace dedover::cli
