#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Ringed knobs with end markers and a dished cap; faders with a column, a slot, paired marks and
    a gripped thumb; square combo boxes whose font also serves their popup menus; framed keys; pads
    with a ball thumb in the pad's own colours.

    The editor registers one under registeredName for descriptions that ask for it by "look".
*/
class VrekLookAndFeelB : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelB() : VrekLookAndFeelBase (VrekVariant::B) {}

    static constexpr const char* registeredName = "VrekLookAndFeelB";
};

} // namespace brackvane_utilities
