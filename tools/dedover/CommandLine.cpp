#include "CommandLine.h"

#include "Commands.h"
#include "ToolErrors.h"
#include "ValidateCommand.h"

#include <CLI/CLI.hpp>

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
    app.add_option("--plugin", common.plugin, "The plug-in module to load (default: Dedover.so beside dedover)")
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

}  // namespace

int runCommandLine(int argc, char** argv) {
    CLI::App app{"Runs the Dedover \"Select\" filters on SVG drawings, through the emulated host.", "dedover"};
    app.require_subcommand(1);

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
    selectCmd->add_option("-f,--filter", select.filter, "The filter's menu title, e.g. \"Select Open Paths\"")
        ->required()
        ->type_name("TITLE");
    selectCmd->add_option("files", select.inputs, "SVG files, or directories of them")->required()->type_name("FILE");
    selectCmd->add_option("-o,--output", select.output,
                          "Write each drawing with the selected elements marked data-dedover-selected (a file, or a "
                          "directory; a directory with several drawings; - for standard output)")
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    selectCmd->add_option("-p,--preview", select.preview,
                          "Render a PNG in which the selection stands out (a file, a directory, or -)")
        ->check(kNotEmpty)
        ->type_name("FILE|DIR");
    selectCmd->add_flag("--json", select.json, "Print one JSON object per drawing, one a line");
    selectCmd->add_flag("-r,--recursive", select.recursive,
                        "Read the drawings of directories in their directories too; the outputs mirror the tree");
    selectCmd->add_option("-j,--jobs", select.jobs,
                          "Run a batch in N worker processes at once (default: one per core); the output is the same")
        ->check(CLI::Range(1, 1024))
        ->type_name("N");

    AboutOptions about;
    CLI::App* aboutCmd = app.add_subcommand("about", "Show the plug-in's About box");
    addCommon(*aboutCmd, about.common);
    aboutCmd->add_flag("--json", about.json, "Print the result and the dialog as JSON");

    DemoOptions demo;
    demo.outDir = "out";
    CLI::App* demoCmd = app.add_subcommand(
        "demo", "Run every filter on a drawing; print a table and write a marked SVG and a preview per filter");
    addCommon(*demoCmd, demo.common);
    demoCmd->add_option("file", demo.input, "The drawing")->required()->type_name("FILE");
    demoCmd->add_option("--out", demo.outDir, "Where the files go")
        ->capture_default_str()
        ->check(kNotEmpty)
        ->type_name("DIR");

    ValidateOptions validate;
    CLI::App* validateCmd = addValidateCommand(app, validate);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);
        return status == 0 ? kExitOk : kExitUsage;
    }

    if (*menuCmd) return runMenu(menu);
    if (*selectCmd) return runSelect(select);
    if (*aboutCmd) return runAbout(about);
    if (*validateCmd) return runValidate(validate);
    return runDemo(demo);
}

}  // namespace dedover::cli
