#pragma once

#include "GraphicDisplayComponent.h"
#include "engine/dsp/MultiLFO.h"

namespace corvant
{

/** The LFO's shape over the width, run through a real LFO block at one sample per column, with
    the running phase as a handle when the LFO is active and slow enough to follow.

    Positions: 0 shape, 1 rate, 2 symmetry, 3 amount, 4 saturation, 5 start phase, 6 active,
    7 phase, 8 output (0.5 at first). An inactive LFO (active value outside the active range)
    is drawn faded except for its outline. Message thread only.
*/
class LFODisplayComponent : public GraphicDisplayComponent
{
public:
    explicit LFODisplayComponent (Morvex::Controller* controller);

    virtual void setActiveMinimum (float v);
    virtual void setActiveMaximum (float v);
    /** The active position's value lies in [active minimum, active maximum]. */
    virtual bool isActive() const;

    void setParameterValue (int parameterIndex, float value) override;
    void updatePaths (juce::Rectangle<int> area) override;
    float getCurveValueAt (float t) override;
    juce::Colour findStateColour (int colourId) const override;
    void paint (juce::Graphics& g) override;

    juce::int64 getShapeCode() const noexcept { return shape; }
    bool isAnimatingPhase() const noexcept { return animatePhase; }

    /** The phase handle's centre for the current values, in component coordinates. */
    juce::Point<float> getPhaseHandleCentre() const;
    /** Where the phase handle is drawn, with its outline; empty while it is not shown. */
    juce::Rectangle<int> getPhaseHandleArea() const;

    /** The random table the random shapes are drawn from. */
    static constexpr float randomTable[9] = { 0.342299f, -0.984604f, -0.233169f, -0.866316f, -0.165028f,
                                              0.373545f, 0.177953f,  0.860873f,  -0.4f };

private:
    void updateAnimation();

    Morvex::MultiLFO lfo;
    juce::int64 shape = 0;
    float activeMinimum = 0.0f, activeMaximum = 1.0f;
    bool animatePhase = false;
};

} // namespace corvant
