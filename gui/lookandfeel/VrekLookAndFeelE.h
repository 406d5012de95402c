#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Knobs with a segmented value ring and a gear cap; faders with a meter of bars and a block thumb;
    every button a small rounded key above its label, toggles with an indicator dot; pads with a
    ring and dot of the pad's "dotRadius".

    Not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelE : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelE() : VrekLookAndFeelBase (VrekVariant::E) {}
};

} // namespace brackvane_utilities
