#pragma once

// The record lives with the utilities so that the editor frame below the plug-in shares it.
#include "utilities/PluginInfo.h"
