#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvant
{

/** The value rulers along the edges of a plot: a band of `thickness` pixels with a base line,
    ticks every axis step (chooseAxisStep, at least 20 pixels apart) and a value label on every
    fourth tick. Drawn in the graphics context's current colour and font.

    The plot (the owner) supplies its value ranges, its size and the inner margin that the pixel
    to value conversion leaves on each side; the ruler knows its own size, band thickness and
    flags. Message thread only.
*/
class PlotRuler
{
public:
    struct Owner
    {
        virtual ~Owner() = default;

        virtual juce::Range<float> getHorizontalRange() const = 0;
        virtual juce::Range<float> getVerticalRange() const = 0;
        virtual int getPlotWidth() const = 0;
        virtual int getPlotHeight() const = 0;
        virtual int getPlotMargin() const = 0;
    };

    enum Flags
    {
        verticalRulerOnLeft = 1,
        horizontalRulerAtBottom = 16
    };

    PlotRuler (const Owner& owner, int width, int height, int thickness, int flags);

    void setSize (int newWidth, int newHeight) noexcept;

    /** The horizontal value at pixel x of the owner's plot area. */
    float pixelToValueX (float x) const;

    /** The vertical value at pixel y of the owner's plot area; the top shows the range's end. */
    float pixelToValueY (float y) const;

    /** The horizontal ruler in the top band, or in the bottom band when `atBottom`. */
    void drawHorizontalRuler (juce::Graphics& g, bool atBottom) const;

    /** The vertical ruler in the right band, or in the left band when `onLeft`. */
    void drawVerticalRuler (juce::Graphics& g, bool onLeft) const;

    /** Both rulers, placed by the flags. */
    void paintRulers (juce::Graphics& g) const;

    static constexpr float tickLength = 4.0f, minimumTickSpacing = 20.0f;

private:
    const Owner& owner;
    int width, height, thickness, flags;
};

} // namespace corvant
