/*
 * Draws the transfer curve of a display-only gain model and turns drags on its two handles into
 * host parameter changes. updateFromParameters copies the raw parameter values into the model, and
 * paint samples that model. A drag goes the other way, from mouseDown through dragStep to the
 * parameter refs, and leaves the model alone, so the curve follows once updateFromParameters runs
 * again. The level bands are separate: updateLevels caches them as pixel sizes for paint.
 */
#include "DynamicsCurveEditor.h"

#include "frame/lookandfeel/PluginLookAndFeel.h"

namespace brackvane::plugins
{

DynamicsCurveEditor::DynamicsCurveEditor (juce::AudioProcessorValueTreeState& state, const ParameterIds& ids)
    : threshold (state, ids.threshold),
      fineThreshold (state, ids.threshold),
      ratio (state, ids.ratio),
      thresholdValue (state.getRawParameterValue (ids.threshold)),
      ratioValue (state.getRawParameterValue (ids.ratio)),
      kneeValue (state.getRawParameterValue (ids.knee)),
      hardKneeValue (state.getRawParameterValue (ids.hardKnee)),
      modeValue (state.getRawParameterValue (ids.mode))
{
    updateFromParameters();
}

void DynamicsCurveEditor::updateFromParameters()
{
    // The display uses one fixed rate, so this preparation runs only while the model still has
    // another.
    if (model.sampleRate != 44100.0)
    {
        model.setSampleRate (44100.0);
        model.prepare();
    }

    // A value that rounds to anything but 1 falls back to mode 0. The mode is written straight
    // into the model, so both curves have to be recomputed by hand when it changes.
    const int mode = juce::roundToInt (read (modeValue)) == 1 ? 1 : 0;

    if (mode != model.mode)
    {
        model.mode = mode;
        model.updateStaticCurve();
        model.updateLiveCurve();
    }

    DynamicsParameters p;
    p.enabled = true;
    p.threshold = read (thresholdValue);
    p.ratio = read (ratioValue);
    p.knee = read (kneeValue);
    p.attack = 10.0f;
    p.hold = 0.0f;
    p.release = 100.0f;
    p.hard = juce::roundToInt (read (hardKneeValue)) == 1;
    model.setParameters (p);
    repaint();
}

void DynamicsCurveEditor::updateLevels()
{
    const auto w = (float) plotWidth(), h = (float) plotHeight();

    // Maps -60..0 dB to 0..size pixels: -15 dB on 200 pixels gives 200 - 0.25 * 200 = 150. A
    // missing source gives -1, which paint skips. Levels above 0 dB exceed size and are cut in
    // paint.
    auto pixelFor = [] (const std::function<float()>& source, float size) {
        if (! source)
            return -1;
        const auto level = juce::jmax (-60.0f, source());
        return (int) (size - (level / -60.0f) * size);
    };

    const int newInput = pixelFor (inputLevelSource, w);
    const int newOutput = pixelFor (outputLevelSource, h);

    if (newInput != inputPixel || newOutput != outputPixel)
    {
        inputPixel = newInput;
        outputPixel = newOutput;
        repaint();
    }
}

std::optional<juce::Point<float>> DynamicsCurveEditor::getHandle (int index) const
{
    const auto w = (float) plotWidth(), h = (float) plotHeight();

    if (index == 0)
    {
        // With a 200 by 200 plot and a threshold of -15 dB, c is 0.25 and the centre is (151, 51),
        // which includes the one pixel border.
        const auto c = read (thresholdValue) / -60.0f;
        return juce::Point<float> (1.0f + w - w * c, 1.0f + h * c);
    }

    // This handle sits at the output level the curve gives for a 0 dB input.
    if (index == 1 && model.mode == 0)
        return juce::Point<float> (1.0f + w, 1.0f + h * (1.0f - model.getCurveLevel (1.0f)));

    return std::nullopt;
}

// The returned index doubles as a DragMode, so the handle order must match that enum. The
// threshold handle is tested first and wins where the two overlap.
int DynamicsCurveEditor::handleAt (juce::Point<float> position) const
{
    for (int i = 0; i < 2; ++i)
        if (const auto centre = getHandle (i))
            if (juce::Rectangle<float> (centre->x - 4.5f, centre->y - 4.5f, 9.0f, 9.0f).contains (position))
                return i;

    return draggingNothing;
}

void DynamicsCurveEditor::mouseDown (const juce::MouseEvent& e)
{
    dragMode = handleAt (e.position);
    // Taken before the first dragStep, because that step may already change the threshold.
    dragStartValue = fineThreshold.parameter != nullptr ? fineThreshold.parameter->getValue() : 0.0f;
    dragStep (e, Step::begin);
}

void DynamicsCurveEditor::mouseDrag (const juce::MouseEvent& e) { dragStep (e, Step::move); }

void DynamicsCurveEditor::mouseUp (const juce::MouseEvent& e)
{
    // Must run before dragMode is cleared, or the host gesture would stay open.
    dragStep (e, Step::end);
    dragMode = draggingNothing;
}

void DynamicsCurveEditor::dragStep (const juce::MouseEvent& e, Step step)
{
    if (dragMode == draggingNothing)
        return;

    const auto h = (float) plotHeight();
    const auto y = juce::jlimit (1.0f, h + 1.0f, e.position.y);
    // Inverse of the threshold handle's y: with h = 200, y = 51 gives -60 / 200 * 50 = -15 dB. The
    // clamp on y keeps g between -60 and 0.
    const auto g = h > 0.0f ? -60.0f / h * (y - 1.0f) : 0.0f;

    // The change runs in all three steps, so a plain press already moves the value and the release
    // applies it once more before the gesture closes.
    auto gesture = [step] (const ParameterRef& ref, auto&& change) {
        if (ref.parameter == nullptr)
            return;
        if (step == Step::begin)
            ref.parameter->beginChangeGesture();
        change();
        if (step == Step::end)
            ref.parameter->endChangeGesture();
    };

    if (dragMode == draggingThreshold)
    {
        // The keys are read at each step, so fine and plain can alternate within one drag. Both
        // refs are built from the same parameter ID, which keeps begin and end on one parameter.
        if (e.mods.isShiftDown() || e.mods.isCtrlDown() || e.mods.isAltDown())
        {
            // Fine: 50 pixels per whole range, and down lowers the threshold as the plain drag does.
            gesture (fineThreshold, [&] {
                const auto moved = (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y);
                fineThreshold.parameter->setValueNotifyingHost (dragStartValue - moved / 50.0f);
            });
        }
        else
        {
            gesture (threshold, [&] { threshold.setValue (g); });
        }
    }
    else if (dragMode == draggingRatio && ! ratioLocked)
    {
        gesture (ratio, [&] {
            // The ratio follows from the output wanted at 0 dB input: t = -20 and level = -15 give
            // 20 / 5 = 4. Limiting level to t..0 keeps the result at 1 or more.
            const auto t = read (thresholdValue);
            const auto level = juce::jlimit (t, 0.0f, g);
            // At the threshold the ratio is unbounded: send the range's maximum, never 0 / 0.
            const auto newRatio = level - t > 0.0f ? -t / (level - t) : ratio.range.end;
            ratio.setValue (newRatio);
        });
    }

    repaint();
}

void DynamicsCurveEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (handleAt (e.position) != draggingThreshold || fineThreshold.parameter == nullptr)
        return;

    const float s = wheel.isReversed ? 1.0f : -1.0f;
    fineThreshold.parameter->setValueNotifyingHost (fineThreshold.parameter->getValue() + wheel.deltaY / (s * 25.0f));
}

void DynamicsCurveEditor::paint (juce::Graphics& g)
{
    const int w = plotWidth(), h = plotHeight();

    if (w <= 0 || h <= 0)
        return;

    g.setColour (findColour (PluginLookAndFeel::separatorColourId));
    for (const auto fraction : { 0.25f, 0.5f, 0.75f })
        g.fillRect (0, (int) ((float) h * fraction), getWidth(), 1);

    juce::Path curve;
    const auto bottom = (float) h + 1.0f;
    curve.startNewSubPath (1.0f, bottom - (float) h * model.getCurveLevel (0.0f));

    for (int i = 1; i < w; ++i)
        curve.lineTo ((float) i + 1.0f, bottom - (float) h * model.getCurveLevel ((float) i / (float) w));

    const auto valueColour = findColour (PluginLookAndFeel::valueTextColourId);
    g.setColour (valueColour);
    g.strokePath (curve, juce::PathStrokeType (1.0f));

    const auto mouse = getMouseXYRelative().toFloat();

    for (int i = 0; i < 2; ++i)
    {
        const auto centre = getHandle (i);
        if (! centre)
            continue;

        const juce::Rectangle<float> circle (centre->x - 5.0f, centre->y - 5.0f, 10.0f, 10.0f);
        g.setColour (juce::Colours::white);
        g.fillEllipse (circle);

        // A drag outlines its own handle wherever the mouse is; hovering counts only when no drag
        // is on.
        if (dragMode == i || (dragMode == draggingNothing && circle.contains (mouse)))
        {
            g.setColour (juce::Colours::black);
            g.drawEllipse (circle, 1.0f);
        }
    }

    g.setColour (PluginLookAndFeel::withAlphaFactor (valueColour, 0.25f));

    if (inputPixel != -1)
        g.fillRect (1, 1, juce::jmin (w, inputPixel), h);

    if (outputPixel != -1)
    {
        const int band = juce::jmin (h, outputPixel);
        g.fillRect (1, h + 1 - band, w, band);
    }
}

} // namespace brackvane::plugins
