#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A further Vrek look.

    Knobs with a track and value arc around a black knob with two notched rims; round-thumb
    faders inside the "inset"; rounded combo boxes; keys with a radial sheen; a smaller, underlined
    group title; the value text over a slider on "showValueText".

    Not registered anywhere: build one where it is wanted.
*/
class VrekLookAndFeelA : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeelA() : VrekLookAndFeelBase (VrekVariant::A) {}
};

} // namespace brackvane_utilities
