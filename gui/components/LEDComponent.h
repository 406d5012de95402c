#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A lamp: a rounded rectangle whose fill brightness (its fill colour's alpha) follows a value
    0..1, with an outline. Its handler sets the value; one process-wide LEDUpdater repaints the
    LEDs whose value changed, every 50 ms.
*/
class LEDComponent : public juce::Component
{
public:
    /** The 50 ms timer of all LEDs; lives while some LED holds it. */
    class LEDUpdater : public juce::Timer
    {
    public:
        LEDUpdater() { startTimer (50); }
        ~LEDUpdater() override { stopTimer(); }

        void addLED (LEDComponent* led) { leds.addIfNotAlreadyThere (led); }
        void removeLED (LEDComponent* led) { leds.removeAllInstancesOf (led); }
        int getNumLEDs() const noexcept { return leds.size(); }

        void timerCallback() override;

    private:
        juce::Array<LEDComponent*> leds;
    };

    enum ColourIds
    {
        lineColourId = 0x70000200,
        fillColourId = 0x70000201
    };

    LEDComponent();
    ~LEDComponent() override;

    /** The value clamped to 0..1; drawn at the updater's next tick. */
    void setValue (float newValue) { value = juce::jlimit (0.0f, 1.0f, newValue); }
    float getValue() const noexcept { return value; }

    /** Quantisation of incoming values (see quantise). */
    void setInterval (float newInterval) { interval = newInterval; }
    float getInterval() const noexcept { return interval; }

    /** Outline width and corner radius; a change lays out again and repaints. */
    void setLineWidth (float width);
    float getLineWidth() const noexcept { return lineWidth; }
    void setCornerRadius (float radius);
    float getCornerRadius() const noexcept { return cornerRadius; }

    /** A value as an LED of that interval shows it: interval > 1 rounds to 1/interval steps
        (halves away from zero), 0 < interval <= 1 lights fully for any value above 0, an
        interval <= 0 keeps the value. */
    static float quantise (float value, float interval);

    /** The fill's alpha (0..255) for a colour's alpha and a value: rounded, halves to even. */
    static int fillAlpha (int colourAlpha, float value);

    /** One tick of the updater; true when it asked for a repaint. */
    bool updatePaintedValue();

    const juce::Path& getOutlinePath() const noexcept { return outline; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    float value = 0.0f, paintedValue = 0.0f, interval = 0.0f, lineWidth = 2.0f, cornerRadius = 0.0f;
    juce::Path outline;
    juce::SharedResourcePointer<LEDUpdater> updater;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDComponent)
};

} // namespace corvant
