#include "CommandLine.h"

#include "Commands.h"
#include "NearestName.h"
#include "ProgramArguments.h"
#include "ToolErrors.h"
#include "ValidateCommand.h"
#include "VersionText.h"

#include <CLI/CLI.hpp>

#include <cstdint>
#include <iostream>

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

void addPreviewWidth(CLI::App& app, int& width) {
    app.add_option("--preview-width", width, "Make previews this many pixels wide (default: the drawing's own size, "
                                             "at least 512 pixels on its longer side, at most 4096)")
        ->check(CLI::Range(16, 8192))
        ->type_name("N");
}

// A first argument that is no command and no option: the nearest command.
void refuseUnknownCommand(const CLI::App& app, int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') return;
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) names.push_back(command->get_name());
    for (const std::string& name : names)
        if (name == argv[1]) return;
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    throw UsageError(std::string("unknown command \"") + argv[1] + "\"" + didYouMean(argv[1], names) +
                     "; the commands are: " + list + " (dedover --help)");
}

// "select has no option --filtr (did you mean --filter?)" for an argument
// that looks like an option the command does not have; "" for any other.
std::string optionHint(const CLI::App& command, const std::string& typed) {
    if (typed.rfind("--", 0) != 0 || typed.size() == 2) return {};
    const std::string name = typed.substr(0, typed.find('='));
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        for (const std::string& longName : option->get_lnames()) names.push_back("--" + longName);
    for (const std::string& known : names)
        if (known == name) return {};
    const auto near = nearestName(name, names);
    return command.get_name() + " has no option " + name + (near ? " (did you mean " + *near + "?)" : std::string());
}

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"Runs the Dedover \"Select\" filters on SVG drawings, through the emulated host.", "dedover"};
    app.require_subcommand(1);
    // "/drawings/a.svg" is a path on Windows too, never an option; set
    // before the commands are added, which take it over.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", [] { return versionText(); }, "Print the tool's version and the plug-in's");

    MenuOptions menu;
    CLI::App* menuCmd = app.add_subcommand("menu", "Show the Filter menu the plug-in builds at start-up");
    addCommon(*menuCmd, menu.common);
    menuCmd->add_option("--document", menu.document, "Open this SVG drawing first (the items are enabled only then)")
        ->check(kNotEmpty)
        ->type_name("FILE");
    menuCmd->add_flag("--json", menu.json, "Print the menu as one JSON object");

    SelectOptions select;
    CLI::App* selectCmd =
        app.add_subcommand("select", "Run one filter on SVG drawings and print the locators of what it selected");
    addCommon(*selectCmd, select.common);
    selectCmd->add_option("-f,--filter", select.filter, "The filter's menu title, e.g. \"Select Open Paths\" (any case and spacing, its slug "
                                    "select-open-paths, or without \"Select\")")
        ->required()
        ->type_name("TITLE");
    selectCmd->add_option("files", select.inputs, "SVG files, or directories of them; - reads standard input")
        ->required()
        ->check(kNotEmpty)
        ->type_name("FILE");
    selectCmd->add_option("-o,--output", select.output,
                          "Write each drawing with the selected elements marked data-dedover-selected (a file, or a "
                          "directory; a directory with several drawings; - for standard output)")
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    selectCmd->add_option("-p,--preview", select.preview,
                          "Render a PNG in which the selection stands out (a file, a directory, or -)")
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    addPreviewWidth(*selectCmd, select.previewWidth);
    CLI::Option* withName = selectCmd->add_flag_function(
        "-H,--with-filename", [&](std::int64_t) { select.withFileName = true; },
        "Begin each line with the document's file name (the default with several documents or a directory)");
    selectCmd->add_flag_function("--no-filename", [&](std::int64_t) { select.withFileName = false; },
                                 "Print the locators alone, also with several documents")
        ->excludes(withName);
    selectCmd->add_flag("-n,--line-number", select.lineNumbers,
                        "Put LINE:COLUMN: of the element's start tag in the file before each locator");
    selectCmd->add_flag("--json", select.json, "Print one JSON object per drawing, one a line");
    selectCmd->add_flag("-r,--recursive", select.recursive,
                        "Read the drawings of directories in their directories too; the outputs mirror the tree");
    selectCmd->add_option("-j,--jobs", select.jobs,
                          "Run a batch in N worker processes at once (default: one per core); the output is the same")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");

    CheckOptions check;
    CLI::App* checkCmd = app.add_subcommand(
        "check", "Run filters as rules over SVG drawings and report every object they select as a problem");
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
        ->check(CLI::Range(1, 1024))
        ->type_name("N");

    ReportOptions report;
    CLI::App* reportCmd = app.add_subcommand(
        "report", "Write an HTML page per drawing showing what every filter selects in it (a folder: and an index)");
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

    AboutOptions about;
    CLI::App* aboutCmd = app.add_subcommand("about", "Show the plug-in's About box");
    addCommon(*aboutCmd, about.common);
    aboutCmd->add_flag("--json", about.json, "Print the result and the dialog as JSON");

    DemoOptions demo;
    demo.outDir = "out";
    CLI::App* demoCmd = app.add_subcommand(
        "demo", "Run every filter on a drawing; print a table and write a marked SVG and a preview per filter");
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

    ValidateOptions validate;
    CLI::App* validateCmd = addValidateCommand(app, validate);

    refuseUnknownCommand(app, argc, argv);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        // An option misspelt often shows first as another error ("--filter
        // is required"): name it, with the nearest the command has.
        for (const CLI::App* command : app.get_subcommands())
            for (int i = 2; i < argc && std::string(argv[i]) != "--"; ++i)
                if (const std::string hint = optionHint(*command, argv[i]); !hint.empty()) {
                    std::cerr << "dedover: " << hint << "\n";
                    i = argc;
                }
        return status == 0 ? kExitOk : kExitUsage;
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
