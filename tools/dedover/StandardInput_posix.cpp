#include "StandardInput.h"

namespace dedover::cli {

// Standard input is bytes already.
void readStandardInputAsBytes() {}

}  // namespace dedover::cli
