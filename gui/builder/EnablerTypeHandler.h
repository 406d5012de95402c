#pragma once

#include "SwitchTypeHandler.h"

#include "gui/components/Enabler.h"

namespace corvant
{

/** Handler of `enabler`: an Enabler that enables or disables its parent container by the bound
    parameter's real value. */
class EnablerTypeHandler : public SwitchTypeHandler<Enabler>
{
public:
    EnablerTypeHandler() : SwitchTypeHandler<Enabler> ("enabler") {}
};

} // namespace corvant
