#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Ringed knobs with end markers and a dished cap; faders with a column, a slot, paired marks and
    a gripped thumb; square combo boxes whose font also serves their popup menus; framed keys; pads
    with a ball thumb in the pad's own colours.

    Not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelB : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelB() : VrekLookAndFeelBase (VrekVariant::B) {}
};

} // namespace brackvane_utilities
