#pragma once

#include "GraphicDisplayComponent.h"
#include "engine/dsp/BiQuadFilter.h"
#include "engine/dsp/NoteToPitch.h"

#include <memory>

namespace corvant
{

/** The magnitude response of one or more filter bands over a logarithmic frequency axis
    (128 semitones from 13.75 Hz at the left edge to about 22.35 kHz at the right), with the
    response of all bands in series as the curve.

    Each stage is one band: x the frequency, y the gain, slope the resonance, and a fourth
    direction (3) the band type. Each band owns a biquad block configured from its values and
    asks it for the response at one frequency per pixel column; the curve values are log10
    magnitudes, so yMin -1 and yMax 1 show -20 dB to +20 dB.

    Clicking between the centre line and a band's curve grabs that band (the one nearest the
    centre among overlapping bands); Alt grabs only its resonance. Message thread only.
*/
class FilterComponent : public GraphicDisplayComponent
{
public:
    struct Band
    {
        Band();
        virtual ~Band() = default;

        /** Sets a filter parameter (normalised) when it differs; marks the band changed. */
        virtual void setFilterParameterNormalised (int index, float value);
        virtual void setFilterParameter (int index, float value);
        virtual bool isChanged() const { return changed; }

        Parameter typeParameter;
        bool changed = true;
        bool doubled = false;
        float spareValue = 0.0f;
        juce::Colour lineColours[numHandleStates], startColours[numHandleStates], endColours[numHandleStates];
        juce::Rectangle<int> cachedArea;
        float cachedScale[4] {}; // yMin, yMax, yCenter, line width of the last build
        std::unique_ptr<BiQuadFilter> filter;
        juce::Path fillPath, outlinePath;
        std::vector<float> columnValues;
    };

    explicit FilterComponent (Morvex::Controller* controller);
    ~FilterComponent() override;

    virtual void setBandLineColour (size_t stage, int state, juce::Colour colour);
    virtual juce::Colour getBandLineColour (size_t stage, int state) const;
    virtual void setBandValue (size_t stage, float value);
    virtual float getBandValue (size_t stage) const;
    virtual void setBandStartColour (size_t stage, int state, const juce::Colour& colour);
    virtual void setBandEndColour (size_t stage, int state, const juce::Colour& colour);
    /** Bits 0-7 the filter type, bit 8 doubled (two identical sections in series). */
    virtual void setBandType (size_t stage, juce::int64 typeBits);
    virtual void updateHandlePosition (size_t stage);
    virtual void updateSlopeHandlePosition (size_t stage);
    virtual void updateBandPath (size_t stage, juce::Rectangle<int>& area);
    virtual void paintBand (juce::Graphics& g, size_t stage);

    // direction 3 is the band type
    void setStageDirectionEnabled (size_t stage, int dir, bool enabled) override;
    bool isStageDirectionEnabled (size_t stage, int dir) const override;
    void setStageDirectionParameterIndex (size_t stage, int dir, int parameterIndex) override;
    int getStageDirectionParameterIndex (size_t stage, int dir) const override;
    void setStageDirectionDefault (size_t stage, int dir, float v) override;
    float getStageDirectionDefault (size_t stage, int dir) const override;
    void setStageDirectionValue (size_t stage, int dir, float v) override;
    float getStageDirectionValue (size_t stage, int dir) const override;

    Parameter* findParameter (int parameterIndex) override;
    /** The base's, then the bands' type parameters. */
    std::vector<int> getBoundParameterIndices() const override;
    void setParameterValue (int parameterIndex, float value) override;
    void setNumStages (size_t count) override;
    void setDisplayColour (int colourId, juce::Colour colour) override;

    bool hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y, StageDirection*& slopeDir) override;
    /** The sum of the bands' log magnitudes at a proportion of the width. */
    float getCurveValueAt (float t) override;
    void updatePaths (juce::Rectangle<int> area) override;
    void paintBackground (juce::Graphics& g) override;
    void paintCurve (juce::Graphics& g) override;

    size_t getNumBands() const noexcept { return bands.size(); }
    const Band& getBand (size_t stage) const { return *bands[stage]; }
    /** The band, for setting its filter up (the display is not told). */
    Band& getBandForUpdate (size_t stage) { return *bands[stage]; }

    /** The horizontal proportion of a frequency in Hz, and back. */
    float frequencyToProportion (float hz) const;
    float proportionToFrequency (float proportion) const;

    /** The band's log10 magnitude at a proportion of the width, clamped to yMin - 1 .. yMax + 1
        and doubled for a doubled band, as its path and hit test use it. */
    float getBandValueAt (size_t stage, float proportion) const;

private:
    float clampedBandValue (const Band& band, float magnitude) const;

    std::vector<std::unique_ptr<Band>> bands;
    NoteToPitch mapper;
};

} // namespace corvant
