// What the tool says of itself beyond each option's line: the footer of
// --help (the filter titles, the exit statuses, examples), and the manual
// page and the shell completions, all made from the one command line (the
// CLI11 commands and options of CommandLine.cpp), so none can fall behind
// it. The build writes the page and the completions with the hidden
// arguments kPrintMan, kPrintBashCompletion and kPrintZshCompletion.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace dedover::cli {

constexpr const char* kPrintMan = "--print-man-page";
constexpr const char* kPrintBashCompletion = "--print-bash-completion";
constexpr const char* kPrintZshCompletion = "--print-zsh-completion";

// The filter titles of the plug-in module the tool loads by default, read
// from its menu; none when it cannot be loaded or started.
std::vector<std::string> defaultMenuTitles();

// The footer of `dedover --help`: titles, exit statuses, three examples.
std::string helpFooter();
// The footer of `dedover select --help`: the titles.
std::string selectHelpFooter();

// dedover(1) in roff (man) form, dated by nothing but the version.
std::string manPage(const CLI::App& app, const std::string& version);
std::string bashCompletion(const CLI::App& app);
std::string zshCompletion(const CLI::App& app);

}  // namespace dedover::cli
