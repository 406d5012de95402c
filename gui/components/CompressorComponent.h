#pragma once

#include "GraphicDisplayComponent.h"
#include "engine/dsp/StereoCompressor.h"

namespace corvant
{

/** The static transfer curve of a compressor: output level over input level, both on a 60 dB
    scale (0 = -60 dB, 1 = 0 dB), over a grid of 6.02 dB steps from the top-right corner.

    Owns its own compressor block and feeds it the bound values: list position p sets the
    block's parameter p (0 threshold, 1 ratio, 4 gain, 5 make-up gain, 6 soft knee, ...), so the
    curve is the one the engine's compressor applies. Gain and make-up gain do not change it.
*/
class CompressorComponent : public GraphicDisplayComponent
{
public:
    static constexpr size_t numPositions = 11;

    explicit CompressorComponent (Morvex::Controller* controller);

    /** A bound value (normalised) to the compressor parameter of its list position. */
    void setParameterValue (int parameterIndex, float value) override;

    /** The output level on the 0..1 scale for the input level t. */
    float getCurveValueAt (float t) override;

    void paintBackground (juce::Graphics& g) override;

    /** The grid's step as a proportion of the 60 dB span: ln 0.5 / ln 1000 (-6.02 dB). */
    static float gridStep() noexcept;

private:
    Morvex::StereoCompressor compressor;
};

} // namespace corvant
