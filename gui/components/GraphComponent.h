#pragma once

#include "GraphicDisplayComponent.h"

namespace corvant
{

/** A coordinate frame laid over or under another display: optional horizontal and vertical
    axes inside the insets, evenly spaced markers along each axis and sub-division marks between
    them. Replaces the display painting entirely (no background, curve or handles).

    Marker counts are numbers of intervals: (W - 1) / count pixels apart, truncated, from the left
    (top) inset edge while inside it. Shape 0 is a line across the axis, any other a dot. Where
    the spacing of markers or sub-divisions comes out below one pixel, those marks are not drawn.
    Lines are stroked in the line colour, dots filled in the start colour.
*/
class GraphComponent : public GraphicDisplayComponent
{
public:
    explicit GraphComponent (Morvex::Controller* controller);

    virtual void setMarkerX (int count, int shape, float size);
    virtual void setMarkerY (int count, int shape, float size);
    virtual void setMarkerJustification (int flags);
    virtual void setSubDivX (int count, int shape, float size, float offset);
    virtual void setSubDivY (int count, int shape, float size, float offset);
    virtual void setSubDivJustification (int flags);
    virtual void setShowXAxis (bool show);
    virtual void setShowYAxis (bool show);
    virtual void setAxisJustification (int flags);

    int getAxisJustification() const noexcept { return axisJustification; }
    int getMarkerJustification() const noexcept { return markerJustification; }
    int getSubDivJustification() const noexcept { return subDivJustification; }
    bool getShowXAxis() const noexcept { return showXAxis; }
    bool getShowYAxis() const noexcept { return showYAxis; }
    int getMarkerXCount() const noexcept { return markerX.count; }
    int getMarkerXShape() const noexcept { return markerX.shape; }
    float getMarkerXSize() const noexcept { return markerX.size; }
    int getMarkerYCount() const noexcept { return markerY.count; }
    int getSubDivXCount() const noexcept { return subDivX.count; }
    float getSubDivXOffset() const noexcept { return subDivX.offset; }
    int getSubDivYCount() const noexcept { return subDivY.count; }

    /** The line path (axes and line marks) and the dot path, in component pixels. */
    void buildPaths (juce::Path& lines, juce::Path& dots) const;

    void paint (juce::Graphics& g) override;

private:
    struct Marks
    {
        int count = 10, shape = 0;
        float size = 8.0f, offset = 0.0f;
    };

    /** Marks along one axis: `along` runs from start to end, the marks span [across0, across0 +
        size] across it; `horizontal` says the axis runs along x. */
    void addMarks (juce::Path& lines, juce::Path& dots, bool horizontal, float start, float end, float axis, const Marks& marks,
                   const Marks& subDivs) const;

    int axisJustification = 17, markerJustification = 17, subDivJustification = 17;
    bool showXAxis = false, showYAxis = false;
    Marks markerX, subDivX { 1, 0, 4.0f, 0.0f }, markerY, subDivY { 1, 0, 4.0f, 0.0f };
};

} // namespace corvant
