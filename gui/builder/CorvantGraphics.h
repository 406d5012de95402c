#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "PGraphics.h"

#include <map>
#include <memory>

/** The process-wide set of named vector icons ("play", "settings", "cogshape", ...) that
    buttons, shapes and browser rows draw.

    Built once and read-only afterwards; shared by reference: getInstance keeps only a weak
    reference, so the set lives while someone holds it and the next request after that builds a
    new one. Icon paths are in icon units (x right, y down); the drawn icons lie in the unit
    square unless wider ("fastforward" is two units wide), the stored outlines keep their own
    coordinates. Callers scale a drawable to its place.
*/
class CorvantGraphics
{
public:
    CorvantGraphics();

    /** The shared set, built on first use or after its last holder let it go. Any thread. */
    static std::shared_ptr<CorvantGraphics> getInstance();

    /** The icon of that name, matched lower-cased; else the embedded resource of that exact name
        read as a path stream; else the empty path. */
    juce::Path getIconPath (const juce::String& name) const;

    /** A drawable of the icon: none for an empty name; the framework's drawable of an embedded
        resource of that exact name (SVG or bitmap; the other arguments unused); for "power"
        (exact text) the power symbol stroked into `bounds` with `strokeThickness`; otherwise a
        path of getIconPath filled with `fill` and with `strokeFill` set as its stroke. */
    std::unique_ptr<juce::Drawable> createIcon (const juce::String& name, const juce::FillType& fill,
                                                const juce::FillType& strokeFill, juce::Rectangle<float> bounds,
                                                float strokeThickness) const;

    /** The open ring with a bar through its gap at twelve o'clock, for bounds and a stroke. */
    static juce::Path createPowerSymbol (juce::Rectangle<float> bounds, float strokeThickness);

    const PGraphics& getPGraphics() const noexcept { return pGraphics; }

    /** The built-in icon names, in map order. */
    juce::StringArray getIconNames() const;

private:
    std::map<juce::String, juce::Path> icons;
    PGraphics pGraphics;

    JUCE_DECLARE_NON_COPYABLE (CorvantGraphics)
};
