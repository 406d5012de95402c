#pragma once

#include "DarkPluginLookAndFeel.h"

namespace brackvane::plugins
{

/** What the two product knob looks share: their colour ids, a thin ring with a value arc around
    a knob drawn in code, and plain tree triangles, tick boxes, progress bars and combo boxes.
    Products derive their own look from RingKnobLookAndFeel or ModulationKnobLookAndFeel. */
class KnobVariantLookAndFeel : public DarkPluginLookAndFeel
{
public:
    enum ColourIds
    {
        comboTextColourId = 0x30000014,
        comboOutlineColourId = 0x30000015,
        comboBackgroundColourId = 0x30000016,
        knobTrackColourId = 0x30000017,
        knobValueColourId = 0x30000018,
        knobBodyColourId = 0x30000019,
        knobRingColourId = 0x3000001a,
        knobCapColourId = 0x3000001b,
        knobPointerColourId = 0x3000001c,
        smallKnobBodyColourId = 0x3000001d,
        smallKnobRingColourId = 0x3000001e,
        smallKnobCapColourId = 0x3000001f,
        smallKnobPointerColourId = 0x30000020,
        variantMeterLowColourId = 0x2900106
    };

    KnobVariantLookAndFeel();

    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour backgroundColour,
                                   bool isOpen, bool isMouseOver) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked, bool isEnabled,
                      bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawProgressBar (juce::Graphics&, juce::ProgressBar&, int width, int height, double progress,
                          const juce::String& textToShow) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

    /** The knob's square and angles, from the slider's own size and the drawing area. */
    struct KnobGeometry
    {
        float d, r, cx, cy, left, top, angle;
        bool hover, enabled, small;
    };

    static KnobGeometry makeGeometry (juce::Slider&, int x, int y, int width, int height, float proportion,
                                      float startAngle, float endAngle, int margin);

    /** The angle where the value arc starts: the start, the middle or the centre value's angle. */
    static float valueArcStart (juce::Slider&, float startAngle, float endAngle);

    /** A colour of this look's own table, never the component's. */
    juce::Colour ownColour (int id) const { return findColour (id); }

protected:
    static void fillArc (juce::Graphics&, const KnobGeometry&, float from, float to, float thickness, juce::Colour);
};

/** target start + (target end - target start) x (x - source start) / (source end - source start). */
float mapToRange (float x, juce::Range<float> source, juce::Range<float> target);
/** (x - start) / (end - start). */
float normaliseInRange (float x, juce::Range<float> range);
/** The position of x between start and end on a log10 scale. */
float normaliseLog10 (float x, juce::Range<float> range);

} // namespace brackvane::plugins
