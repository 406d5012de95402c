#pragma once

#include "GraphicDisplayComponent.h"

namespace corvant
{

/** The base of the oscillator previews: one stretch of a closed-form wave over the width, from
    curve values -1 (bottom) to 1 (top), and a vertical marker at the start phase (dashed when it
    is exactly 0). Each plain parameter position holds a normalised sound parameter value.
*/
class WaveformPreviewComponent : public GraphicDisplayComponent
{
public:
    /** `positions` plain parameters; the start phase is the one at `startPhasePosition`. */
    WaveformPreviewComponent (Morvex::Controller* controller, size_t positions, size_t startPhasePosition);

    /** Also rebuilds the curve. */
    void setParameterValueAt (size_t position, float value) override;

    /** The start-phase marker, in the current (guide) colour. */
    void paintBackground (juce::Graphics& g) override;

    /** 2^(5 x sync pitch): 1 to 32 cycles over the width. */
    static float syncFactor (float syncPitch) noexcept;
    /** The phase x wrapped into [0, 1) by whole periods; non-finite phases give 0. */
    static float wrapUnit (float x) noexcept;
    /** The phase x wrapped into [-1, 1) by periods of 2; non-finite phases give 0. */
    static float wrapSigned (float x) noexcept;

private:
    size_t startPhasePosition;
};

} // namespace corvant
