#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** A group panel that draws itself: a gradient-filled rounded background, a gradient outline and
    the title at the top. Edges marked as connected keep square corners and push the outline out
    of the bounds, so that panels tiled edge to edge read as one shape. The gradients' points are
    proportions of the size, scaled at every paint. Message thread only. */
class CustomGroupComponent : public juce::GroupComponent
{
public:
    enum Edges
    {
        leftEdge = 1,
        rightEdge = 2,
        topEdge = 4,
        bottomEdge = 8
    };

    CustomGroupComponent();

    void setConnectedEdges (int flags);
    void setRoundRadius (float radius);
    void setLineWidth (float width);
    void setTitleInset (juce::Point<int> inset);
    /** The gradient's points are proportions of the component's width and height. */
    void setLineGradient (const juce::ColourGradient& gradient);
    void setFillGradient (const juce::ColourGradient& gradient);
    void setFont (const juce::Font& font);

    int getConnectedEdges() const noexcept { return connectedEdges; }
    float getRoundRadius() const noexcept { return roundRadius; }
    float getLineWidth() const noexcept { return lineWidth; }
    juce::Point<int> getTitleInset() const noexcept { return titleInset; }
    const juce::ColourGradient& getLineGradient() const noexcept { return lineGradient; }
    const juce::ColourGradient& getFillGradient() const noexcept { return fillGradient; }
    const juce::Font& getFont() const noexcept { return font; }

    /** The outline's rectangle before stroking: pushed out by the round radius on connected edges. */
    juce::Rectangle<float> getOutlineArea() const;

    void paint (juce::Graphics& g) override;

private:
    juce::Path makeOutline (juce::Rectangle<float> area) const;
    juce::ColourGradient scaled (juce::ColourGradient gradient, float dimming) const;

    int connectedEdges = 0;
    float roundRadius = 0.0f;
    float lineWidth = 1.0f;
    juce::Point<int> titleInset { 5, 4 };
    juce::ColourGradient lineGradient, fillGradient;
    juce::Font font { 14.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomGroupComponent)
};

} // namespace corvant
