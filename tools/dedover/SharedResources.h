// The plug-in module's resources, read once per process and shared by every
// run of the plug-in in it: the documents of a batch (select), one run each,
// in the tool itself (-j 1) or in a worker process. The resources are only
// read, so sharing them changes nothing a run sees; what each run starts,
// loads and shuts down stays its own.
#pragma once

#include "host/resources/ResourceSource.h"

#include <memory>
#include <string>

namespace dedover::cli {

// A view of the resources of the module at `modulePath`, read (and checked)
// the first time they are asked for. Throws what host::openPluginResources
// throws when they cannot be read; nothing is kept then, so the next call
// tries again.
std::unique_ptr<host::ResourceSource> sharedPluginResources(const std::string& modulePath);

}  // namespace dedover::cli
