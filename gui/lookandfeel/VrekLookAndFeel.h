#pragma once

#include "gui/lookandfeel/VrekLookAndFeelBase.h"

namespace brackvane_utilities
{

/** A dark grey look with amber text and accents: a fluted rotary knob with ticks, a fader with a
    thin pill track and a round shadowed thumb, bevelled rectangular keys for text and toggle
    buttons, flat combo boxes, panel-like group frames and gridded XY pads with a ring thumb.

    The only look-and-feel of the editor that draws XY pads (with its own colours: colours set on
    a pad do not change it). The editor cache registers one under "VrekLookAndFeel" without making
    it the default; components get it through "look".
*/
class VrekLookAndFeel : public VrekLookAndFeelBase
{
public:
    VrekLookAndFeel() : VrekLookAndFeelBase (VrekVariant::base) {}

    /** The name it is registered under. */
    static constexpr const char* registeredName = "VrekLookAndFeel";
};

} // namespace brackvane_utilities
