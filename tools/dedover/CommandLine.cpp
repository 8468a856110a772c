#include "CommandLine.h"

#include "DedoverVersion.h"

#include "Commands.h"
#include "HelpPages.h"
#include "NearestName.h"
#include "ProgramArguments.h"
#include "StandardOutput.h"
#include "ToolErrors.h"
#include "ValidateCommand.h"
#include "VersionText.h"

#include "host/marking/SvgPreview.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace dedover::cli {

namespace {

// One value per occurrence: `--fail A=1 FILE` leaves FILE to the positionals.
CLI::Option* repeatable(CLI::App& app, const std::string& name, std::vector<std::string>& into,
                        const std::string& help) {
    return app.add_option(name, into, help)->allow_extra_args(false)->type_name("TEXT");
}

// An empty path would otherwise read as the option not given (nothing
// written, the default module, no document) without a word.
const CLI::Validator kNotEmpty(
    [](std::string& value) { return value.empty() ? std::string("an empty path names no file") : std::string(); }, "");

void addCommon(CLI::App& app, CommonOptions& common) {
    app.add_option("--plugin", common.plugin, "The plug-in module to load (default: the one beside dedover, or in ../lib/dedover when installed)")
        ->check(kNotEmpty)
        ->type_name("PATH");
    repeatable(app, "--fail", common.fail,
               "Make a host operation fail: OPERATION[@N]=CODE, on every call or on the Nth; CODE is decimal, "
               "0x hex, or four characters such as SEGM (repeatable)")
        ->type_name("OPERATION[@N]=CODE");
    repeatable(app, "--refuse-suite", common.refuseSuite,
               "Refuse the acquisition of a host suite: NAME[@N][=CODE], e.g. \"AI Art Suite\" (repeatable)")
        ->type_name("NAME[@N][=CODE]");
}

// A whole number from `low` to `high`; anything else a usage error naming
// the option as the user knows it ("-j takes a whole number from 1 to 1024").
CLI::Validator wholeNumber(const std::string& option, int low, int high) {
    return CLI::Validator(
        [=](std::string& value) {
            const bool digits = !value.empty() && value.size() <= 9 &&
                                value.find_first_not_of("0123456789") == std::string::npos;
            const long long n = digits ? std::stoll(value) : -1;
            if (n < low || n > high)
                throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                                 std::to_string(high) + ", not \"" + value + "\"");
            return std::string();
        },
        "");
}

CLI::Option* addPreviewWidth(CLI::App& app, int& width) {
    return app
        .add_option("--preview-width", width, "Make previews this many pixels wide (default: the drawing's own size, "
                                              "at least 512 pixels on its longer side, at most 4096)")
        ->check(wholeNumber("--preview-width", 16, 8192))
        ->type_name("N");
}

// A first argument that is no command: the nearest command; an option the
// tool has not: the nearest option.
void refuseUnknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2) return;
    const std::string first = argv[1];
    if (first.size() > 1 && first[0] == '-') {
        const std::string name = first.substr(0, first.find('='));
        const std::vector<std::string> options{"--help", "-h", "--version"};
        for (const std::string& known : options)
            if (known == name) return;
        throw UsageError("unknown option " + name + didYouMean(nearestNames(name.size() > 2 ? name : "", options), false) +
                         "; a command comes first (dedover --help)");
    }
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    for (const std::string& name : names)
        if (name == first) return;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    throw UsageError("unknown command \"" + first + "\"" + didYouMean(nearestNames(first, names)) +
                     "; the commands are: " + list + " (dedover --help)");
}

// "select has no option --filtr (did you mean --filter?)" for an argument
// that looks like an option the command does not have; "" for any other.
std::string optionHint(const CLI::App& command, const std::string& typed) {
    if (typed.size() < 2 || typed[0] != '-' || typed == "--") return {};
    const bool isLong = typed.rfind("--", 0) == 0;
    const std::string name = isLong ? typed.substr(0, typed.find('=')) : typed.substr(0, 2);
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options()) {
        for (const std::string& longName : option->get_lnames()) names.push_back("--" + longName);
        for (const std::string& shortName : option->get_snames()) names.push_back("-" + shortName);
    }
    for (const std::string& known : names)
        if (known == name) return {};
    // A single letter is no slip of another.
    return command.get_name() + " has no option " + name + didYouMean(nearestNames(isLong ? name : "", names), false);
}

// select's files after "--" ("select -f paths a.svg -- -weird.svg"), taken
// out of the arguments the parser reads: files may come before and after it.
std::vector<std::string> takeFilesAfterDashes(int& argc, char** argv) {
    std::vector<std::string> files;
    if (argc < 2 || std::string(argv[1]) != "select") return files;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "--") {
            files.assign(argv + i + 1, argv + argc);
            argc = i;
            break;
        }
    return files;
}

// Which of the two options came last on the command line (grep's rule for
// -H and --no-filename); none when neither was given.
std::optional<bool> lastOf(const CLI::App& command, const CLI::Option* yes, const CLI::Option* no) {
    std::optional<bool> last;
    for (const CLI::Option* option : command.parse_order()) {
        if (option == yes) last = true;
        if (option == no) last = false;
    }
    return last;
}

// Each add...Command below adds its command with its name and its line of
// help, and its options (read into the command's record) only where
// `withOptions` says. select's hands back the two options whose order on
// the command line decides whether file names are printed.
struct SelectCommand {
    CLI::App* command = nullptr;
    CLI::Option* withName = nullptr;     // -H
    CLI::Option* withoutName = nullptr;  // --no-filename
};

CLI::App* addMenuCommand(CLI::App& app, bool withOptions, MenuOptions& menu) {
    CLI::App* menuCmd = app.add_subcommand("menu", "Show the Filter menu the plug-in builds at start-up");
    if (!withOptions) return menuCmd;
    addCommon(*menuCmd, menu.common);
    menuCmd->add_option("--document", menu.document, "Open this SVG drawing first (the items are enabled only then)")
        ->check(kNotEmpty)
        ->type_name("FILE");
    menuCmd->add_flag("--json", menu.json, "Print the menu as one JSON object");
    return menuCmd;
}

SelectCommand addSelectCommand(CLI::App& app, bool withOptions, SelectOptions& select) {
    SelectCommand made;
    CLI::App* selectCmd = made.command =
        app.add_subcommand("select", "Run one filter on SVG drawings and print the locators of what it selected");
    if (!withOptions) return made;
    addCommon(*selectCmd, select.common);
    selectCmd->add_option("-f,--filter", select.filter, "The filter's menu title, e.g. \"Select Open Paths\" (any case and spacing, its slug "
                                    "select-open-paths, or without \"Select\")")
        ->required()
        ->type_name("TITLE");
    selectCmd->add_option("files", select.inputs, "SVG files, or directories of them; - reads standard input; "
                                                  "after --, names that begin with -")
        ->check(kNotEmpty)
        ->type_name("FILE");
    selectCmd->add_option("-o,--output", select.output,
                          "Write each drawing with the selected elements marked data-dedover-selected (a file, or a "
                          "directory; a directory with several drawings; - for standard output)")
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    CLI::Option* previewOption =
        selectCmd
            ->add_option("-p,--preview", select.preview,
                         "Render a PNG in which the selection stands out (a file, a directory, or -)")
            ->check(kNotEmpty)
            ->type_name("FILE|DIR");
    addPreviewWidth(*selectCmd, select.previewWidth)->needs(previewOption);
    made.withName = selectCmd->add_flag(
        "-H,--with-filename",
        "Begin each line with the document's file name (the default with several documents or a directory)");
    made.withoutName = selectCmd->add_flag(
        "--no-filename", "Print the locators alone, also with several documents (the last of -H and this wins)");
    selectCmd->add_flag("-n,--line-number", select.lineNumbers,
                        "Put LINE:COLUMN: of the element's start tag in the file before each locator");
    selectCmd->add_flag("--json", select.json, "Print one JSON object per drawing, one a line");
    selectCmd->add_flag("-r,--recursive", select.recursive,
                        "Read the drawings of directories in their directories too; the outputs mirror the tree");
    selectCmd->add_option("-j,--jobs", select.jobs,
                          "Run a batch in N worker processes at once (default: one per core); the output is the same")
        ->check(wholeNumber("-j", 1, 1024))
        ->type_name("N");
    return made;
}

CLI::App* addCheckCommand(CLI::App& app, bool withOptions, CheckOptions& check) {
    CLI::App* checkCmd = app.add_subcommand(
        "check", "Run filters as rules over SVG drawings and report every object they select as a problem");
    if (!withOptions) return checkCmd;
    addCommon(*checkCmd, check.common);
    repeatable(*checkCmd, "--deny", check.deny,
               "A filter whose every selected object is a problem: its menu title as select takes it (repeatable)")
        ->type_name("TITLE");
    repeatable(*checkCmd, "--rules", check.rules,
               "A rules file: one title a line, # for comments (repeatable; a folder's " + std::string(".dedover-check") +
                   " is read too)")
        ->check(kNotEmpty)
        ->type_name("FILE");
    checkCmd->add_option("files", check.inputs, "SVG files, or directories of them; - reads standard input")
        ->required()
        ->check(kNotEmpty)
        ->type_name("FILE");
    checkCmd->add_option("--max", check.max, "Stop after N problems")->check(CLI::PositiveNumber)->type_name("N");
    checkCmd->add_flag("--json", check.json, "Print one JSON object per problem, one a line");
    checkCmd->add_flag("-r,--recursive", check.recursive, "Read the drawings of directories in their directories too");
    checkCmd->add_option("-j,--jobs", check.jobs, "Check a batch in N worker processes at once (default: one per core)")
        ->check(wholeNumber("-j", 1, 1024))
        ->type_name("N");
    return checkCmd;
}

CLI::App* addReportCommand(CLI::App& app, bool withOptions, ReportOptions& report) {
    CLI::App* reportCmd = app.add_subcommand(
        "report", "Write an HTML page per drawing showing what every filter selects in it (a folder: and an index)");
    if (!withOptions) return reportCmd;
    addCommon(*reportCmd, report.common);
    reportCmd->add_option("files", report.inputs, "SVG files, or directories of them; - reads standard input")
        ->required()
        ->check(kNotEmpty)
        ->type_name("FILE");
    reportCmd->add_option("-o,--output", report.output,
                          "The page (report.html; - for standard output), or with several drawings the folder of pages")
        ->required()
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    reportCmd->add_flag("-r,--recursive", report.recursive, "Read the drawings of directories in their directories too");
    return reportCmd;
}

CLI::App* addAboutCommand(CLI::App& app, bool withOptions, AboutOptions& about) {
    CLI::App* aboutCmd = app.add_subcommand("about", "Show the plug-in's About box");
    if (!withOptions) return aboutCmd;
    addCommon(*aboutCmd, about.common);
    aboutCmd->add_flag("--json", about.json, "Print the result and the dialog as JSON");
    return aboutCmd;
}

CLI::App* addDemoCommand(CLI::App& app, bool withOptions, DemoOptions& demo) {
    demo.outDir = "out";
    CLI::App* demoCmd = app.add_subcommand(
        "demo", "Run every filter on a drawing; print a table and write a marked SVG and a preview per filter");
    if (!withOptions) return demoCmd;
    addCommon(*demoCmd, demo.common);
    demoCmd->add_option("file", demo.input, "The drawing; - reads standard input")
        ->required()
        ->check(kNotEmpty)
        ->type_name("FILE");
    demoCmd->add_option("--out", demo.outDir, "Where the files go")
        ->capture_default_str()
        ->check(kNotEmpty)
        ->type_name("DIR");
    addPreviewWidth(*demoCmd, demo.previewWidth);
    return demoCmd;
}

// Whether a command's options are made: those of every command for the
// manual page and the completions, otherwise only those of a command the
// arguments name (anywhere: "--help select" asks for select's page). The
// others are a name and a line of help, all that the tool's own page and
// its usage errors show; making every option of every command was most of
// what a short run did.
class CommandsWanted {
public:
    CommandsWanted(int argc, char** argv) : argc_(argc), argv_(argv) {
        all_ = argc == 2 && (std::string(argv[1]) == kPrintMan || std::string(argv[1]) == kPrintBashCompletion ||
                             std::string(argv[1]) == kPrintZshCompletion);
    }
    bool operator()(const std::string& command) const {
        if (all_) return true;
        for (int i = 1; i < argc_; ++i)
            if (command == argv_[i]) return true;
        return false;
    }

private:
    int argc_;
    char** argv_;
    bool all_ = false;
};

}  // namespace

int runCommandLine(int argc, char** argv) {
    const CommandsWanted wanted(argc, argv);
    CLI::App app{"Runs the Dedover \"Select\" filters on SVG drawings, through the emulated host.", "dedover"};
    app.require_subcommand(1);
    // "/drawings/a.svg" is a path on Windows too, never an option; set
    // before the commands are added, which take it over.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", [] { return versionText(); }, "Print the tool's version and the plug-in's");

    MenuOptions menu;
    CLI::App* menuCmd = addMenuCommand(app, wanted("menu"), menu);
    SelectOptions select;
    const SelectCommand selectCommand = addSelectCommand(app, wanted("select"), select);
    CLI::App* selectCmd = selectCommand.command;
    CheckOptions check;
    CLI::App* checkCmd = addCheckCommand(app, wanted("check"), check);
    ReportOptions report;
    CLI::App* reportCmd = addReportCommand(app, wanted("report"), report);
    AboutOptions about;
    CLI::App* aboutCmd = addAboutCommand(app, wanted("about"), about);
    DemoOptions demo;
    addDemoCommand(app, wanted("demo"), demo);  // the command run when no other is
    ValidateOptions validate;
    CLI::App* validateCmd = addValidateCommand(app, wanted("validate"), validate);

    app.footer([] { return helpFooter(); });
    selectCmd->footer([] { return selectHelpFooter(); });
    // The build makes the manual page and the completions from these commands.
    if (argc == 2 && std::string(argv[1]) == kPrintMan) return printOut(manPage(app, DEDOVER_VERSION_TEXT)), kExitOk;
    if (argc == 2 && std::string(argv[1]) == kPrintBashCompletion) return printOut(bashCompletion(app)), kExitOk;
    if (argc == 2 && std::string(argv[1]) == kPrintZshCompletion) return printOut(zshCompletion(app)), kExitOk;

    refuseUnknownCommand(app, argc, argv);
    const std::vector<std::string> filesAfterDashes = takeFilesAfterDashes(argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // An option misspelt often shows first as another error ("--filter
        // is required"): it alone is named, with the nearest the command has.
        if (e.get_exit_code() != 0)
            for (const CLI::App* command : app.get_subcommands())
                for (int i = 2; i < argc && std::string(argv[i]) != "--"; ++i)
                    if (const std::string hint = optionHint(*command, argv[i]); !hint.empty()) throw UsageError(hint);
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }

    if (*selectCmd) {
        select.inputs.insert(select.inputs.end(), filesAfterDashes.begin(), filesAfterDashes.end());
        for (const std::string& file : filesAfterDashes)
            if (file.empty()) throw UsageError("files: an empty path names no file");
        if (select.inputs.empty()) throw UsageError("select needs a FILE (or - for standard input; select --help)");
        select.withFileName = lastOf(*selectCmd, selectCommand.withName, selectCommand.withoutName);
        // Refused before anything is read or made, not once per document.
        if (!select.preview.empty() && !host::svg::previewsSupported())
            throw UsageError("--preview " + select.preview +
                             ": previews are not supported by the Windows build (it has no librsvg); the Linux build makes them");
    }
    select.inputs = expandFileArguments(select.inputs);
    check.inputs = expandFileArguments(check.inputs);
    report.inputs = expandFileArguments(report.inputs);
    if (*menuCmd) return runMenu(menu);
    if (*selectCmd) return runSelect(select);
    if (*checkCmd) return runCheck(check);
    if (*reportCmd) return runReport(report);
    if (*aboutCmd) return runAbout(about);
    if (*validateCmd) return runValidate(validate);
    return runDemo(demo);
}

}  // namespace dedover::cli
