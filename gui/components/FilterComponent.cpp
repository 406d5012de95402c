/*
 * Shows filter bands as response curves and lets the mouse grab them. Setters store values in a
 * stage or its band and mark what changed; updatePaths then has updateBandPath hand the stage
 * values to each band's filter, sample its log10 response and cache the result in columnValues.
 * Those cached columns feed both the summed curve and the hit test, so both are only as fresh as
 * the last path update. The stages of the base class and the bands here run in parallel by index,
 * and setNumStages keeps them the same length.
 */
#include "FilterComponent.h"

#include "controller/Controller.h"

#include <cmath>

namespace corvant
{

namespace
{
// The mapper and new bands' filters are prepared with this one rate, so a frequency from the
// mapper, a fraction of the rate, can go straight into getResponse.
constexpr float mapperRate = 44100.0f;
constexpr int typeDirection = 3;
constexpr int filterTypeParameter = 4;
} // namespace

//==============================================================================
FilterComponent::Band::Band()
    : filter (std::make_unique<BiQuadFilter>())
{
    filter->prepare (mapperRate, 1);
}

void FilterComponent::Band::setFilterParameterNormalised (int index, float value)
{
    // An equal value leaves the flag alone, so repeating a setting does not make updateBandPath
    // rebuild the band.
    if (filter->getParameterNormalised (index) != value)
    {
        filter->setParameterNormalised (index, value);
        changed = true;
    }
}

void FilterComponent::Band::setFilterParameter (int index, float value)
{
    if (filter->getParameter (index) != value)
    {
        filter->setParameter (index, value);
        changed = true;
    }
}

//==============================================================================
FilterComponent::FilterComponent (Morvex::Controller* c)
    : GraphicDisplayComponent (c)
{
    mapper.prepare (mapperRate, 1);
    mapper.setParameter (1, 128.0f); // semitones over the width
    mapper.setParameter (2, -9.0f);  // the left edge at note -9 (13.75 Hz)
    setShowHandles (false);
}

FilterComponent::~FilterComponent() = default;

// The mapper works in fractions of the sample rate, hence the division. The scale is even in
// semitones: 440 Hz lies 60 semitones above the left edge at 13.75 Hz, so it maps to 60 / 128,
// about 0.47 of the width.
float FilterComponent::frequencyToProportion (float hz) const
{
    return mapper.toNormalised (0, hz / mapperRate);
}

float FilterComponent::proportionToFrequency (float proportion) const
{
    return mapper.toValue (0, proportion) * mapperRate;
}

//==============================================================================
void FilterComponent::setBandLineColour (size_t stage, int state, juce::Colour colour)
{
    // The stage must exist before bands is indexed. The matching getter makes no such call and
    // checks neither index, so its stage and state have to be valid already.
    ensureStage (stage);

    if (state >= 0 && state < numHandleStates && bands[stage]->lineColours[state] != colour)
    {
        bands[stage]->lineColours[state] = colour;
        markForRepaint();
    }
}

juce::Colour FilterComponent::getBandLineColour (size_t stage, int state) const
{
    return bands[stage]->lineColours[state];
}

void FilterComponent::setBandValue (size_t stage, float value)
{
    ensureStage (stage);

    if (bands[stage]->spareValue != value)
    {
        bands[stage]->spareValue = value;
        markLayoutChanged();
    }
}

float FilterComponent::getBandValue (size_t stage) const
{
    return bands[stage]->spareValue;
}

void FilterComponent::setBandStartColour (size_t stage, int state, const juce::Colour& colour)
{
    ensureStage (stage);

    if (state >= 0 && state < numHandleStates && bands[stage]->startColours[state] != colour)
    {
        bands[stage]->startColours[state] = colour;
        markForRepaint();
    }
}

void FilterComponent::setBandEndColour (size_t stage, int state, const juce::Colour& colour)
{
    ensureStage (stage);

    if (state >= 0 && state < numHandleStates && bands[stage]->endColours[state] != colour)
    {
        bands[stage]->endColours[state] = colour;
        markForRepaint();
    }
}

// For example, 0x103 selects type 3 and doubles the band. The doubling is no filter parameter but
// is applied to the log value in clampedBandValue, so the changed flag has to be set by hand for
// it.
void FilterComponent::setBandType (size_t stage, juce::int64 typeBits)
{
    ensureStage (stage);
    auto& band = *bands[stage];
    band.setFilterParameter (filterTypeParameter, (float) (typeBits & 0xff));

    if (const bool doubled = (typeBits & 0x100) != 0; doubled != band.doubled)
    {
        band.doubled = doubled;
        band.changed = true;
    }

    markLayoutChanged();
}

// A magnitude of 0 has a logarithm of minus infinity, which the lower limit turns into a drawable
// value. Doubling the logarithm squares the magnitude, as two equal sections in series do. It
// comes after the clamp, so a doubled band may reach twice the limits: with yMax 1, a magnitude of
// 1000 gives 3, is clamped to 2 and ends as 4.
float FilterComponent::clampedBandValue (const Band& band, float magnitude) const
{
    float v = std::log10 (magnitude);

    if (v < yMin - 1.0f)
        v = yMin - 1.0f;
    else
        v = juce::jmin (v, yMax + 1.0f);

    return band.doubled ? 2.0f * v : v;
}

// Asks the filter directly instead of reading columnValues, so it works before any path is built;
// stage values that updateBandPath has not yet passed on to the filter do not show in it.
float FilterComponent::getBandValueAt (size_t stage, float proportion) const
{
    const auto response = bands[stage]->filter->getResponse (mapper.toValue (0, proportion));
    return clampedBandValue (*bands[stage], std::hypot (response.imag(), response.real()));
}

// Places the handle on the band's own curve: x comes from the stage, the height from the filter's
// response there. The filter must therefore already hold the stage's values, which is why
// updateBandPath calls this last.
void FilterComponent::updateHandlePosition (size_t stage)
{
    auto& s = stages[stage];
    const float x = s.directions[0].getValue();
    const auto response = bands[stage]->filter->getResponse (mapper.toValue (0, x));
    const float magnitude = std::hypot (response.imag(), response.real());
    // A zero magnitude puts the handle at -1, the bottom edge, rather than at the clamp's lower
    // limit.
    float v = magnitude > 0.0f ? clampedBandValue (*bands[stage], magnitude) : -1.0f;

    // NaN passes through the comparisons of the clamp, so it is caught here and the handle goes to
    // the centre line.
    if (! std::isfinite (v))
        v = 0.0f;

    // Half the height is cut to whole pixels: a height of 201 gives 100. A value of 1 then lies at
    // y 0, a value of 0 at 100 and a value of -1 at 200.
    const float half = (float) (int) ((float) getHeight() * 0.5f);
    s.position = { x * (float) getWidth(), half - half * v };
}

void FilterComponent::updateSlopeHandlePosition (size_t stage)
{
    auto& s = stages[stage];
    s.slopePosition = { s.directions[0].getValue() * (float) getWidth(), (float) getHeight() - s.directions[2].getValue() * (float) getHeight() };
}

void FilterComponent::updateBandPath (size_t stage, juce::Rectangle<int>& area)
{
    auto& s = stages[stage];
    auto& band = *bands[stage];
    const float scale[4] = { yMin, yMax, yCenter, lineWidth };

    // The cached path is kept only if the stage, the band, the area and all four scale values are
    // unchanged. The scale is compared here because a change to it sets no flag on the band.
    if (! s.isChanged() && ! band.isChanged() && area == band.cachedArea && std::equal (scale, scale + 4, band.cachedScale))
        return;

    band.cachedArea = area;
    std::copy (scale, scale + 4, band.cachedScale);

    // setX moves a rectangle without changing its width, so each move is followed by a new width
    // that restores the right edge. An area from -4 to 96 becomes 0 to 96, and in a component 90
    // wide it is then cut to 0 to 90.
    auto clipped = area;
    clipped.setX (juce::jmax (0, clipped.getX()));
    clipped.setWidth (area.getRight() - clipped.getX());

    if (clipped.getRight() > getWidth())
    {
        clipped.setX (juce::jmin (clipped.getX(), getWidth()));
        clipped.setWidth (getWidth() - clipped.getX());
    }

    const int w = juce::jmax (0, clipped.getWidth());
    s.directions[0].bounds = (float) w;
    s.directions[1].bounds = (float) area.getHeight();
    s.directions[2].bounds = 2.0f * (float) area.getHeight();

    // The stage's values are converted to the filter's ranges. Frequency goes through the mapper,
    // a slope of 1 becomes 0.95, and the gain is spread from 0..1 to -1..1, so that 0.5 means no
    // gain change.
    band.setFilterParameterNormalised (0, mapper.toValue (0, s.directions[0].getValue()));
    band.setFilterParameterNormalised (1, s.directions[2].getValue() * 0.95f);
    band.setFilterParameterNormalised (2, 2.0f * s.directions[1].getValue() - 1.0f);

    // Values are appended in the order buildCurve asks for them and later read by column index, so
    // leftovers from the last build would shift every column.
    band.columnValues.clear();
    band.columnValues.reserve ((size_t) w);

    buildCurve (
        area,
        [this, &band] (float t)
        {
            const auto response = band.filter->getResponse (mapper.toValue (0, t));
            const float v = clampedBandValue (band, std::hypot (response.imag(), response.real()));
            band.columnValues.push_back (v);
            return v;
        },
        std::numeric_limits<float>::infinity(), band.fillPath, band.outlinePath);

    // The flags are cleared only now because the filter setters above can set band.changed again;
    // cleared earlier, it would cause another rebuild on the next call.
    s.clearChanged();
    band.changed = false;
    updateHandlePosition (stage);
    updateSlopeHandlePosition (stage);
}

//==============================================================================
void FilterComponent::setStageDirectionEnabled (size_t stage, int dir, bool enabled)
{
    if (dir != typeDirection)
        GraphicDisplayComponent::setStageDirectionEnabled (stage, dir, enabled);
    else
        ensureStage (stage); // the type is always enabled
}

bool FilterComponent::isStageDirectionEnabled (size_t stage, int dir) const
{
    return dir == typeDirection || GraphicDisplayComponent::isStageDirectionEnabled (stage, dir);
}

// The type parameter lives in the band, not in the stage, so direction 3 is split off here and in
// the default and value accessors, and the base is passed only the other directions.
void FilterComponent::setStageDirectionParameterIndex (size_t stage, int dir, int parameterIndex)
{
    ensureStage (stage);

    if (dir == typeDirection)
        bands[stage]->typeParameter.parameterIndex = parameterIndex;
    else
        GraphicDisplayComponent::setStageDirectionParameterIndex (stage, dir, parameterIndex);
}

int FilterComponent::getStageDirectionParameterIndex (size_t stage, int dir) const
{
    return dir == typeDirection ? bands[stage]->typeParameter.parameterIndex : GraphicDisplayComponent::getStageDirectionParameterIndex (stage, dir);
}

void FilterComponent::setStageDirectionDefault (size_t stage, int dir, float v)
{
    ensureStage (stage);

    if (dir == typeDirection)
        bands[stage]->typeParameter.defaultValue = v;
    else
        GraphicDisplayComponent::setStageDirectionDefault (stage, dir, v);
}

float FilterComponent::getStageDirectionDefault (size_t stage, int dir) const
{
    return dir == typeDirection ? bands[stage]->typeParameter.defaultValue : GraphicDisplayComponent::getStageDirectionDefault (stage, dir);
}

void FilterComponent::setStageDirectionValue (size_t stage, int dir, float v)
{
    ensureStage (stage);

    if (dir == typeDirection)
    {
        // Only the parameter's value is stored here. The filter's type changes through
        // setBandType, which setParameterValue calls with the bits for the choice.
        bands[stage]->typeParameter.setValue (v);
        markLayoutChanged();
    }
    else
    {
        GraphicDisplayComponent::setStageDirectionValue (stage, dir, v);
    }

    // Set even when the value is the same, so the next updateBandPath passes the stage's values to
    // the filter again.
    bands[stage]->changed = true;
}

float FilterComponent::getStageDirectionValue (size_t stage, int dir) const
{
    return dir == typeDirection ? bands[stage]->typeParameter.getValue() : GraphicDisplayComponent::getStageDirectionValue (stage, dir);
}

GraphicDisplayComponent::Parameter* FilterComponent::findParameter (int parameterIndex)
{
    // Without this test, a search for unboundId would return the first band whose type is bound to
    // nothing.
    if (parameterIndex == unboundId)
        return nullptr;

    for (auto& band : bands)
        if (band->typeParameter.parameterIndex == parameterIndex)
            return &band->typeParameter;

    return GraphicDisplayComponent::findParameter (parameterIndex);
}

std::vector<int> FilterComponent::getBoundParameterIndices() const
{
    auto ids = GraphicDisplayComponent::getBoundParameterIndices();

    for (auto& band : bands)
        if (band->typeParameter.parameterIndex != unboundId)
            ids.push_back (band->typeParameter.parameterIndex);

    return ids;
}

void FilterComponent::setParameterValue (int parameterIndex, float value)
{
    if (parameterIndex != unboundId)
    {
        // The loop does not stop at the first match, so several bands may share one type
        // parameter. Without a controller the bits are 0, which selects type 0 and no doubling.
        for (size_t b = 0; b < bands.size(); ++b)
        {
            if (bands[b]->typeParameter.parameterIndex != parameterIndex)
                continue;

            bands[b]->typeParameter.setValue (value);
            // the controller gives the band's type bits for the parameter's choice
            const auto bits = controller != nullptr ? (juce::int64) controller->getParameterIntegerValue (parameterIndex, value) : 0;
            setBandType (b, bits);
            bands[b]->changed = true;
            markLayoutChanged();
        }
    }

    // The base is told in either case, since the same index may also be bound to something it
    // holds itself.
    GraphicDisplayComponent::setParameterValue (parameterIndex, value);
}

void FilterComponent::setNumStages (size_t count)
{
    // The base goes first because the handle updates below index stages, which must already have
    // the new length.
    GraphicDisplayComponent::setNumStages (count);

    const size_t previous = bands.size();

    if (count == previous)
        return;

    std::vector<std::unique_ptr<Band>> rebuilt (count);

    for (size_t b = 0; b < count; ++b)
    {
        // Every band is a new object and so starts out as changed, which makes the next
        // updateBandPath rebuild its path and columns.
        rebuilt[b] = std::make_unique<Band>();

        if (b < previous)
        {
            // a kept band keeps its filter's settings, nothing else
            auto& from = *bands[b]->filter;
            auto& to = *rebuilt[b]->filter;
            to.prepare (from.getSampleRate(), from.getBlockSize());

            for (int p = 0; p <= 5; ++p)
                to.setParameter (p, from.getParameter (p));
        }
    }

    // The new bands must be in place before the loop below, whose handle updates read them. That
    // loop runs only when the count grows; stages that were there before keep their behaviour and
    // minimum.
    bands = std::move (rebuilt);

    for (size_t s = previous; s < count; ++s)
    {
        updateHandlePosition (s);
        updateSlopeHandlePosition (s);

        for (int dir = 0; dir < 3; ++dir)
            GraphicDisplayComponent::setStageDirectionBehaviour (s, dir, absolute);

        GraphicDisplayComponent::setStageDirectionMinimum (s, 2, 0.0f);
    }

    markLayoutChanged();
}

void FilterComponent::setDisplayColour (int colourId, juce::Colour colour)
{
    if (colourId == tintColourId)
    {
        // The line gets half the tint's brightness and the fill a quarter of its alpha, so an
        // opaque tint of 255 fills with 64. Only state 0 is set, the one paintBand draws with.
        const auto line = colour.withBrightness (juce::jmin (1.0f, colour.getBrightness() * 0.5f));
        const auto fill = colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (colour.getAlpha() * 0.25f)));

        for (auto& band : bands)
        {
            band->lineColours[0] = line;
            band->startColours[0] = band->endColours[0] = fill;
        }
    }

    GraphicDisplayComponent::setDisplayColour (colourId, colour);
}

//==============================================================================
bool FilterComponent::hitTestStageAreas (const juce::MouseEvent& e, size_t& stage, StageDirection*& x, StageDirection*& y,
                                         StageDirection*& slopeDir)
{
    // All three are cleared first, so a miss leaves them null; stage is written only on a hit.
    x = y = slopeDir = nullptr;

    const int column = (int) e.position.x;
    const float half = (float) getHeight() * 0.5f;

    if (column < 0 || column >= getWidth() || stages.empty() || half <= 0.0f)
        return false;

    // Turns the mouse position into the scale of the column values: 1 at the top edge, 0 at the
    // middle, -1 at the bottom edge.
    const float v = 1.0f - e.position.y / half;
    float bestPositive = 10.0f, bestNegative = -10.0f;
    bool found = false;

    // A band is hit if the click lies between the centre line and its curve, and the smallest such
    // value wins: at 0.2, a band at 0.5 beats one at 0.8, while a click at 0.9 misses both. Since
    // equal values also replace the best and the loop runs backwards, the lowest index wins a tie.
    for (size_t b = bands.size(); b-- > 0;)
    {
        const auto& values = bands[b]->columnValues;

        // the columns stop short of the component's width by the insets and half the line
        // width: a click in that margin finds no value of this band
        if ((size_t) column >= values.size())
            continue;

        const float h = values[(size_t) column];

        if (v >= 0.0f)
        {
            if (h >= 0.0f && h >= v && h <= bestPositive)
            {
                bestPositive = h;
                stage = b;
                found = true;
            }
        }
        else if (h < 0.0f && h <= v && h >= bestNegative)
        {
            bestNegative = h;
            stage = b;
            found = true;
        }
    }

    if (! found)
        return false;

    if (e.mods.isAltDown())
    {
        slopeDir = &stages[stage].directions[2];
    }
    else
    {
        x = &stages[stage].directions[0];
        y = &stages[stage].directions[1];
    }

    return true;
}

float FilterComponent::getCurveValueAt (float t)
{
    if (bands.empty())
        return 0.0f;

    // The first band's column count sets the scale for all: 0.5 of 200 columns reads column 100. A
    // band with fewer columns adds nothing there.
    const auto index = (size_t) (t * (float) bands[0]->columnValues.size());
    float sum = 0.0f;

    // Adding logarithms multiplies the magnitudes, as filters in series do: gains of 10 and 0.1
    // give 1 and -1, so the sum is 0.
    for (auto& band : bands)
        if (index < band->columnValues.size())
            sum += band->columnValues[index];

    return sum;
}

void FilterComponent::updatePaths (juce::Rectangle<int> area)
{
    // The bands come before the base because getCurveValueAt reads the columns built here. Each
    // band gets its own copy of the area, as updateBandPath takes a reference it may alter.
    for (size_t b = 0; b < bands.size(); ++b)
    {
        auto copy = area;
        updateBandPath (b, copy);
    }

    GraphicDisplayComponent::updatePaths (area);
}

void FilterComponent::paintBackground (juce::Graphics& g)
{
    auto area = getCurveArea();
    area.setX (juce::jmax (0, area.getX()));
    area.setWidth (getCurveArea().getRight() - area.getX());

    if (area.getRight() > getWidth())
    {
        area.setX (juce::jmin (area.getX(), getWidth()));
        area.setWidth (getWidth() - area.getX());
    }

    // Runs over the decades from 10, 100, 1000 and 10000 Hz with nine lines each. No colour is
    // set, so the lines take the one g already holds.
    for (float decade = 10.0f; decade < 22050.0f; decade *= 10.0f)
        for (int k = 1; k <= 9; ++k)
        {
            const float x = (float) area.getX() + (float) (int) ((float) area.getWidth() * frequencyToProportion (decade * (float) k));
            g.fillRect (juce::Rectangle<float> (x, (float) area.getY(), 1.0f, (float) area.getHeight()));
        }

    if (area.getWidth() <= 0)
        return;

    const int height = area.getHeight(), centre = area.getY() + height / 2;
    // The spacing is 15 percent of the height: at 200 pixels the lines lie 30, 60 and 90 above and
    // below the centre. Below 7 pixels it rounds down to 0.
    const int step = (int) ((float) height * 0.15f);
    g.fillRect (area.getX(), centre, area.getWidth(), 1);

    if (step <= 0) // a line every 0 pixels would never end
        return;

    for (int u = step; u + height / 2 < height; u += step)
    {
        g.fillRect (area.getX(), centre + u, area.getWidth(), 1);
        g.fillRect (area.getX(), centre - u, area.getWidth(), 1);
    }
}

void FilterComponent::paintCurve (juce::Graphics& g)
{
    // A lone band's curve is the same as the sum, so it is left to the base; with more, the bands
    // are drawn first and lie beneath the sum.
    if (bands.size() > 1)
        for (size_t b = 0; b < bands.size(); ++b)
            paintBand (g, b);

    GraphicDisplayComponent::paintCurve (g);
}

void FilterComponent::paintBand (juce::Graphics& g, size_t stage)
{
    float factor = 1.0f;

    if (! isEnabled())
        factor = 0.5f;
    else if (stage == activeStage)
    {
        bool buttonOver = false;

        // Any mouse source with a button held over this component counts, so the active band is
        // brightest during a drag, less bright under a resting mouse and plain otherwise.
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
            buttonOver = buttonOver || (source.getComponentUnderMouse() == this && source.isDragging());

        factor = buttonOver ? 1.2f : isMouseOver() ? 1.1f : 1.0f;
    }

    // Only the brightness is scaled, and it is capped: 0.9 times 1.2 would be 1.08 and becomes 1.
    auto shown = [factor] (juce::Colour c)
    { return juce::Colour::fromHSV (c.getHue(), c.getSaturation(), juce::jmin (c.getBrightness() * factor, 1.0f), c.getFloatAlpha()); };

    const auto& band = *bands[stage];
    // The gradient spans the area of the last build, so it stays in line with the cached path.
    g.setGradientFill (juce::ColourGradient (shown (band.startColours[0]), 0.0f, (float) band.cachedArea.getY(), shown (band.endColours[0]), 0.0f,
                                             (float) band.cachedArea.getBottom(), false));
    g.fillPath (band.fillPath);
    g.setColour (shown (band.lineColours[0]));
    g.fillPath (band.outlinePath);
}

} // namespace corvant
