#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Knobs ringed by scale dots with a notched cap; faders with a bevelled pill thumb over a dotted
    track; pill combo boxes; round discs for buttons.

    Not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelC : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelC() : VrekLookAndFeelBase (VrekVariant::C) {}
};

} // namespace brackvane_utilities
