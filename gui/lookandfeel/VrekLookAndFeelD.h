#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Flat knobs with radial scale lines; faders with a flat cap over a scale of marks; flat keys with
    a light top line and, on toggle buttons, a round indicator.

    Not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelD : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelD() : VrekLookAndFeelBase (VrekVariant::D) {}
};

} // namespace brackvane_utilities
