#pragma once

#include "PresetLibrary.h"

#include <memory>

namespace corvant
{

/** The process-wide preset library: the live one when some holder keeps it, else a new empty
    one. It is destroyed with the last holder. Any thread. */
std::shared_ptr<PresetLibrary> getOrCreatePresetLibrary();

} // namespace corvant
