#pragma once

#include "PSlider.h"

namespace corvant
{

/** A level meter: a parameter slider drawn as a bar in a colour gradient, ignoring the mouse.

    The drawn level follows the value at once when it rises and falls back by the "leak"
    property (value units per 50 ms tick; 0 follows exactly, a negative leak holds the peak).
    With a "center" the bar grows from there towards the level. Only the bar styles draw. One
    process-wide MeterUpdater serves every meter and repaints only those whose level moved.
*/
class VUMeter : public PSlider
{
public:
    /** The 50 ms timer of all meters: for each, last registered first, one leak step and a
        repaint when the drawn level changed. Lives while some meter holds it. */
    class MeterUpdater : public juce::Timer
    {
    public:
        MeterUpdater() { startTimer (50); }
        ~MeterUpdater() override { stopTimer(); }

        void addMeter (VUMeter* meter) { meters.addIfNotAlreadyThere (meter); }
        void removeMeter (VUMeter* meter) { meters.removeAllInstancesOf (meter); }
        int getNumMeters() const noexcept { return meters.size(); }

        void timerCallback() override;

    private:
        juce::Array<VUMeter*> meters;
    };

    static inline const juce::Identifier leakProperty { "leak" };

    enum ColourIds
    {
        lowColourId = 0x3000000,
        midColourId = 0x3000001,
        highColourId = 0x3000002
    };

    VUMeter (Morvex::Controller* controller, int parameterIndex);
    ~VUMeter() override;

    /** Uses this gradient from now on, whatever the look-and-feel; its direction follows the
        style. */
    virtual void setGradient (const juce::ColourGradient& gradient);
    const juce::ColourGradient& getGradient() const noexcept { return gradient; }

    /** The level after one tick: the value when it is higher or there is no leak, else the
        level less a positive leak (not below 0); a negative leak holds it. */
    static float nextShownLevel (float shown, float value, float leak);

    /** One tick of the updater; true when it asked for a repaint. */
    bool updateShownLevel();

    float getShownLevel() const noexcept { return shownLevel; }

    /** The bar's span along the meter's length, in proportions 0..1 from the start (left or
        bottom): from the centre to the level, in either order. */
    static juce::Range<float> barSpan (float level, float centre);

    void resized() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;

private:
    juce::Colour findMeterColour (int colourId, juce::Colour fallback);
    void setDefaultColours();

    float shownLevel = 0.0f, paintedLevel = 0.0f;
    bool customGradient = false;
    juce::ColourGradient gradient;
    juce::SharedResourcePointer<MeterUpdater> updater;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VUMeter)
};

} // namespace corvant
