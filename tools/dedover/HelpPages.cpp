/*
 * Turns the CLI11 command tree and the plug-in's menu into text: help footers, a roff manual page
 * and two shell completion scripts. commandsOf and optionsOf first pick what a user may see, then
 * each maker escapes the descriptions for its own format. The footers and the manual page get the
 * filter titles from defaultMenuTitles, which starts and shuts down the plug-in on each call. The
 * completion makers do not start it; the bash script runs "dedover menu" when a title is being
 * completed.
 */
#include "HelpPages.h"

#include "PluginRun.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace dedover::cli {

namespace {

struct Status {
    int code;
    const char* meaning;
};

// The statuses of tools/common/ExitStatus.h, as a user reads them.
const Status kStatuses[] = {
    {0, "every request answered 0"},
    {1, "bad input: a file that cannot be read or written, or is not SVG; a module that will not load"},
    {2, "usage: the command line is wrong (an unknown option, command or filter title, ...)"},
    {3, "a request to the plug-in answered a code other than 0"},
    {4, "validate: a check did not pass"},
    {70, "the tool itself is at fault (an internal error); please report it"},
};

struct Example {
    const char* command;
    const char* what;
};

const Example kExamples[] = {
    {"dedover select -f \"Select Open Paths\" drawing.svg", "print the locators of the open paths"},
    {"dedover select -f groups -r icons -o marked -p previews", "a folder's tree: marked copies and previews, mirrored"},
    {"dedover select -f paths --json - < drawing.svg", "standard input, one JSON line"},
};

// An empty list means the plug-in gave no titles, so the reader is sent to the menu command
// instead of being shown an empty heading.
std::string titlesText(const std::vector<std::string>& titles) {
    if (titles.empty()) return "Filter titles: dedover menu lists them (the plug-in could not be started here).\n";
    std::string out = "Filter titles (any case and spacing, their slugs, or without \"Select\"):\n";
    for (const std::string& title : titles) out += "  " + title + "\n";
    return out;
}

// The visible options of a command, as the user types them.
struct OptionInfo {
    std::vector<std::string> names;  // "-f", "--filter"
    std::string value;               // "TITLE"; empty for a flag
    std::string description;
};

// Options in an empty group, which is how CLI11 hides them, are left out, and so are positionals,
// which have no dash name to complete. manPage therefore writes the positionals in a loop of its
// own.
std::vector<OptionInfo> optionsOf(const CLI::App& command) {
    std::vector<OptionInfo> out;
    for (const CLI::Option* option : command.get_options()) {
        if (option->get_group().empty() || option->get_positional()) continue;
        OptionInfo info;
        for (const std::string& s : option->get_snames()) info.names.push_back("-" + s);
        for (const std::string& l : option->get_lnames()) info.names.push_back("--" + l);
        if (info.names.empty()) continue;
        // A value name is kept only for an option that must have a value. One whose value may be
        // omitted is treated like a flag, so the completions do not take the word after it for its
        // value.
        if (option->get_type_size() != 0 && option->get_expected_min() != 0) info.value = option->get_type_name();
        info.description = option->get_description();
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<const CLI::App*> commandsOf(const CLI::App& app) {
    std::vector<const CLI::App*> out;
    // The empty filter asks CLI11 for all subcommands; get_subcommands() without an argument would
    // give only those parsed on this command line.
    for (const CLI::App* command : app.get_subcommands({}))
        if (!command->get_group().empty()) out.push_back(command);
    return out;
}

// Text for roff: a backslash doubled, a leading dot or quote kept from being a request.
std::string roff(const std::string& text) {
    std::string out;
    // A plain hyphen may be set as a typographic one, which would spoil options copied from the
    // page, and a double quote would delimit an argument on a macro line such as .B. So "-f"
    // becomes "\-f".
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else if (c == '"') out += "\\(dq";
        else out += c;
    }
    // "\&" has no width: it moves the dot or quote off the line's start, where roff looks for
    // requests. It is added after the loop so that its own backslash is not escaped.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

std::string joined(const std::vector<std::string>& words, const std::string& between) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : between) + w;
    return out;
}

}  // namespace

// Help must work without a usable plug-in, so a failed start-up gives an empty list and an
// exception is caught here. shutdown runs after a failed start-up too.
std::vector<std::string> defaultMenuTitles() {
    std::vector<std::string> titles;
    try {
        PluginRun run(pluginModulePath(""), FaultSettings{});
        if (!run.startup().failed())
            for (const host::FilterEntry* filter : run.menu().filters()) titles.push_back(filter->title);
        run.shutdown();
    } catch (const std::exception&) {
        // An exception part of the way, or in shutdown, drops the titles already read: callers get
        // the full list or none.
        titles.clear();
    }
    return titles;
}

std::string helpFooter() {
    std::ostringstream out;
    out << "\n" << titlesText(defaultMenuTitles()) << "\nExit statuses:\n";
    // Pads the code to four columns: "0" gets three spaces and "70" two, so the meanings line up.
    for (const Status& s : kStatuses) out << "  " << s.code << (s.code < 10 ? "   " : "  ") << s.meaning << "\n";
    out << "\nExamples:\n";
    for (const Example& e : kExamples) out << "  " << e.command << "\n      " << e.what << "\n";
    out << "\nEach command has its own --help; man dedover tells the rest.";
    return out.str();
}

std::string selectHelpFooter() { return "\n" + titlesText(defaultMenuTitles()); }

std::string manPage(const CLI::App& app, const std::string& version) {
    std::ostringstream out;
    out << ".TH DEDOVER 1 \"\" \"dedover " << version << "\" \"User Commands\"\n"
        << ".SH NAME\ndedover \\- run the Dedover \"Select\" filters on SVG drawings\n"
        << ".SH SYNOPSIS\n";
    for (const CLI::App* command : commandsOf(app))
        out << ".B dedover " << command->get_name() << "\n[\\fIOPTIONS\\fR]\n.br\n";
    out << ".B dedover \\-\\-version\n";
    out << ".SH DESCRIPTION\n" << roff(app.get_description()) << "\n";
    out << ".SH COMMANDS\n";
    for (const CLI::App* command : commandsOf(app)) {
        out << ".SS " << command->get_name() << "\n" << roff(command->get_description()) << "\n";
        // Positionals come before the options, under their bare names in italics.
        for (const CLI::Option* option : command->get_options())
            if (option->get_positional())
                out << ".TP\n.I " << roff(option->get_name()) << "\n" << roff(option->get_description()) << "\n";
        for (const OptionInfo& o : optionsOf(*command)) {
            out << ".TP\n.B " << roff(joined(o.names, ", "));
            if (!o.value.empty()) out << " \\fI" << roff(o.value) << "\\fR";
            out << "\n" << roff(o.description) << "\n";
        }
    }
    out << ".SH FILTERS\n";
    const std::vector<std::string> titles = defaultMenuTitles();
    if (titles.empty()) out << "dedover menu lists the titles.\n";
    for (const std::string& title : titles) out << ".IP \\(bu 2\n" << roff(title) << "\n";
    out << ".SH EXIT STATUS\n";
    for (const Status& s : kStatuses) out << ".TP\n.B " << s.code << "\n" << roff(s.meaning) << "\n";
    out << ".SH EXAMPLES\n";
    for (const Example& e : kExamples) out << ".TP\n.B " << roff(e.command) << "\n" << roff(e.what) << "\n";
    out << ".SH SEE ALSO\nThe README.md of tools/dedover in the source tree.\n";
    return out.str();
}

// Writes one case branch per command, holding two word lists: all its options, and those that take
// a value. The script then chooses by the previous word whether to offer values or options.
std::string bashCompletion(const CLI::App& app) {
    std::ostringstream out;
    std::vector<std::string> names;
    for (const CLI::App* command : commandsOf(app)) names.push_back(command->get_name());
    out << "# bash completion for dedover (made by dedover " << kPrintBashCompletion << ")\n"
        << "_dedover() {\n"
        << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command=${COMP_WORDS[1]}\n"
        << "  if [[ $COMP_CWORD == 1 ]]; then\n"
        << "    COMPREPLY=($(compgen -W '" << joined(names, " ") << " --help --version' -- \"$cur\"))\n"
        << "    return\n  fi\n"
        << "  local options values\n"
        << "  case $command in\n";
    for (const CLI::App* command : commandsOf(app)) {
        std::vector<std::string> all, valued;
        for (const OptionInfo& o : optionsOf(*command)) {
            all.insert(all.end(), o.names.begin(), o.names.end());
            // Every spelling of the option goes in, since the script compares the word as typed:
            // both "-f" and "--filter" must be found.
            if (!o.value.empty()) valued.insert(valued.end(), o.names.begin(), o.names.end());
        }
        all.push_back("--help");
        out << "    " << command->get_name() << ") options='" << joined(all, " ") << "' values='" << joined(valued, " ")
            << "' ;;\n";
    }
    // The spaces around $values and $prev make the test match whole words, so "-f" is not found
    // inside "--filter". For titles, sed reads the lines printMenu writes: two spaces, the title,
    // padding, then "enabled" or "disabled". A change to that layout must be made here too. IFS is
    // a newline because titles contain spaces, and "-o filenames" has bash quote those spaces when
    // it inserts a title.
    out << "    *) return ;;\n  esac\n"
        << "  if [[ \" $values \" == *\" $prev \"* ]]; then\n"
        << "    case $prev in\n"
        << "      -f|--filter) local IFS=$'\\n'; COMPREPLY=($(compgen -W \"$(dedover menu 2>/dev/null | sed -n 's/^  \\(.*[^ ]\\)  *[a-z]*abled$/\\1/p')\" -- \"$cur\")) ;;\n"
        << "      *) COMPREPLY=($(compgen -f -- \"$cur\")) ;;\n"
        << "    esac\n    return\n  fi\n"
        << "  if [[ $cur == -* ]]; then COMPREPLY=($(compgen -W \"$options\" -- \"$cur\")); else COMPREPLY=($(compgen -f -- \"$cur\")); fi\n"
        << "}\n"
        << "complete -o filenames -F _dedover dedover\n";
    return out.str();
}

std::string zshCompletion(const CLI::App& app) {
    // Escapes text for a single-quoted _arguments or _describe entry. A quote closes the string,
    // adds an escaped quote and reopens it, so "don't" becomes "don'\''t". Brackets would end a
    // description and a colon would start the next field.
    auto quoted = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\'') out += "'\\''";
            else if (c == '[' || c == ']') out += std::string("\\") + c;
            else if (c == ':') out += "\\:";
            else out += c;
        }
        return out;
    };
    std::ostringstream out;
    out << "#compdef dedover\n# zsh completion for dedover (made by dedover " << kPrintZshCompletion << ")\n"
        << "_dedover() {\n  local -a commands\n  commands=(\n";
    for (const CLI::App* command : commandsOf(app))
        out << "    '" << command->get_name() << ":" << quoted(command->get_description()) << "'\n";
    // Dropping the first word and lowering CURRENT to match makes the command's name word 1, so
    // _arguments parses what follows as that command's own line.
    out << "  )\n  if (( CURRENT == 2 )); then\n    _describe command commands\n    return\n  fi\n"
        << "  local command=$words[2]\n  shift words\n  (( CURRENT-- ))\n"
        << "  case $command in\n";
    for (const CLI::App* command : commandsOf(app)) {
        out << "    " << command->get_name() << ")\n      _arguments";
        // The summary stops before the first "(" or ";"; with neither, find_first_of gives npos
        // and substr keeps the whole description.
        for (const OptionInfo& o : optionsOf(*command)) {
            // The first line of the description is enough for a menu.
            const std::string summary = quoted(o.description.substr(0, o.description.find_first_of("(;")));
            const std::string action = o.value.empty() ? "" : ":" + quoted(o.value) + ":_files";
            // With several names, the list in parentheses stops zsh offering the others once one
            // is given, and the unquoted braces expand to one entry per name. A single name needs
            // its own form, as zsh leaves braces around one word unexpanded.
            if (o.names.size() == 1) out << " \\\n        '" << o.names[0] << "[" << summary << "]" << action << "'";
            else
                out << " \\\n        '(" << joined(o.names, " ") << ")'{" << joined(o.names, ",") << "}'[" << summary << "]"
                    << action << "'";
        }
        // Ends the backslash-continued _arguments call, offering files for the remaining words.
        out << " \\\n        '*:file:_files' ;;\n";
    }
    out << "  esac\n}\n_dedover \"$@\"\n";
    return out.str();
}

}  // namespace dedover::cli
