#pragma once

#include "gui/components/GUIHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace brackvane_utilities
{

/** Where the Vrek drawing routines take their colours from, for one component being drawn.

    - componentColour: the component's own colour for the id, else the colour of the look-and-feel
      in force for it (opaque black when that has none); no state adjustment.
    - stateColour: componentColour with its HSB brightness scaled by the interaction state
      (disabled 0.5, pressed 1.2, hovered 1.1, normal 1; capped at 1, alpha kept).
    - ownColour: the drawing look-and-feel's own table, ignoring colours set on the component.

    The state is given at construction, so every state can be drawn without a mouse; forComponent
    reads it from the component.
*/
struct VrekPalette
{
    const juce::LookAndFeel& look;
    const juce::Component& component;
    corvant::ComponentState state = corvant::ComponentState::normal;

    /** The palette with the component's present state. */
    static VrekPalette forComponent (const juce::LookAndFeel& look, const juce::Component& component);

    juce::Colour componentColour (int colourId) const;
    juce::Colour stateColour (int colourId) const;
    juce::Colour ownColour (int colourId) const;

    /** Sets the Vrek colour table on a look-and-feel, in order (copies read entries set before). */
    static void applyColourTable (juce::LookAndFeel& look);
};

} // namespace brackvane_utilities
