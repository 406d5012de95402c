#pragma once

#include "GraphicDisplayComponent.h"

namespace corvant
{

/** The trail that a recorded two-axis movement leaves: samples the recording of the parameters
    at list positions 5 (x) and 6 (y) eight times per beat over its whole length and draws the path
    through those points, with a dot at every whole beat. No stages or handles.

    The recording comes as a player over a copy that the controller makes without waiting for the
    audio thread; while the audio thread holds the recording no copy is made, the paths stay as
    they are and the next timer tick tries again. The trail is rebuilt only when the layout changed
    (size, or a new value of any of the seven bound parameters). Message thread only.
*/
class XYPathComponent : public GraphicDisplayComponent
{
public:
    /** The bound parameters by list position; 0 to 4 only trigger a rebuild. */
    enum Position
    {
        activePosition = 0,
        recordPosition,
        cycleActivePosition,
        cycleEndPosition,
        positionPosition,
        xPosition,
        yPosition,
        numPositions
    };

    /** Samples per beat of the recording; every eighth sample gets a dot. */
    static constexpr int samplesPerBeat = 8;

    explicit XYPathComponent (Morvex::Controller* controller);

    /** fillPath: the stroked trail (lineWidth, curved joints, butt ends); outlinePath: dots of the
        handle size's height on the whole beats. x = 0 maps to the left edge of the area, y = 0 to
        its bottom. Samples at which either axis has no value are skipped. */
    void updatePaths (juce::Rectangle<int> area) override;

    /** Asks for the rebuild again when the last one found the recording busy. */
    void repaintIfChanged() override;

    bool isRetryPending() const noexcept { return retryRebuild; }

private:
    int recordingKey (Position position) const;

    bool retryRebuild = false;
};

} // namespace corvant
