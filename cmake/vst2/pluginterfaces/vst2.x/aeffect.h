// See aeffectx.h.
#pragma once
#include "aeffectx.h"
