// Where the built plug-in module is: tests pass the path their build gave
// them (a compile definition); the environment variable DEDOVER_PLUGIN, when
// set, names another module to load instead.
#pragma once

#include <string>

namespace dedover::host {

// The module to load: $DEDOVER_PLUGIN when set, else `builtPath`. Throws
// std::runtime_error when that file does not exist.
std::string locatePluginModule(const std::string& builtPath);

// The plug-in module's file name on this platform: "Dedover.so", or
// "Dedover.aip" on Windows (PluginLocation_posix.cpp, _win32.cpp).
extern const char* const kPluginModuleFileName;

// The file `name` in the folder of the running program; `name` alone when
// that folder cannot be found.
std::string besideExecutable(const std::string& name);

}  // namespace dedover::host
