/*
 * Draws a stack of saws from one pair of inherited paths. paint() shrinks the area to leave room
 * for the offsets, rebuilds the paths only after a layout change, then draws transformed copies
 * from the rearmost saw to the front one. visibleSaws() turns mix and count into the number drawn.
 */
#include "SuperSawDisplayComponent.h"

#include <cmath>

namespace corvant
{

SuperSawDisplayComponent::SuperSawDisplayComponent (Morvex::Controller* c)
    : SawDownDisplayComponent (c, 7)
{
}

int SuperSawDisplayComponent::visibleSaws (float mix, int n) noexcept
{
    // Mix 0.5 with 7 saws gives k = 2.5, so 3 saws are drawn; mix 0 still gives one.
    const float k = mix * mix * (float) (n - 1) + 1.0f;
    return n > 0 && std::isfinite (k) ? juce::jlimit (0, n, (int) std::ceil (k)) : 0;
}

void SuperSawDisplayComponent::paint (juce::Graphics& g)
{
    const int inset = (int) (getLineWidth() * 0.5f);
    auto area = getDisplayArea().reduced (inset);
    area.setSize (juce::jmax (0, area.getWidth()), juce::jmax (0, area.getHeight()));

    const float countValue = getParameterValueAt (6);
    const int n = std::isfinite (countValue) ? juce::jlimit (0, maxSaws, (int) countValue) : 0;
    const float fx = std::floor ((float) area.getWidth() * 0.02f), fy = std::floor ((float) area.getHeight() * 0.02f);
    // Room for n whole-pixel steps is taken off, so the shifted copies stay inside: a width of 210
    // has steps of 4, and 7 saws take 28 pixels.
    area.setWidth (area.getWidth() - juce::jmin (area.getWidth(), (int) ((float) n * fx)));
    area.setHeight (area.getHeight() - juce::jmin (area.getHeight(), (int) ((float) n * fy)));

    if (layoutChanged)
    {
        updatePaths (area);
        layoutChanged = false;
    }

    g.setFont (getFont());
    g.setColour (findStateColour (guideColourId));
    paintBackground (g);

    const float mix = getParameterValueAt (4);
    const float k = mix * mix * (float) (n - 1) + 1.0f;
    const int count = visibleSaws (mix, n);
    const auto line = findStateColour (lineColourId), start = findStateColour (startColourId), end = findStateColour (endColourId);
    // The front saw (i = 1) has j = n - 1 whatever the mix, so it stays in place while saws appear
    // behind it, further right and higher.
    int j = n - count;

    for (int i = count; i >= 1; --i, ++j)
    {
        // Only the rearmost saw can be partial: with k = 2.5, i = 3 gives 0.5, flattening it to
        // half height, while i = 2 and 1 are held at 1.
        const float a = juce::jlimit (0.0f, 1.0f, 1.0f - (float) i + k);
        // y' = a y + (1 - a) x half the area height + j fy
        const auto transform = juce::AffineTransform (1.0f, 0.0f, (float) i * fx, 0.0f, a, (1.0f - a) * (float) area.getHeight() * 0.5f + (float) j * fy);
        // Copies, because applyTransform() changes a path in place and the originals serve the
        // next saw and later paints.
        auto fill = fillPath, outline = outlinePath;
        fill.applyTransform (transform);
        outline.applyTransform (transform);

        if (start == end)
        {
            g.setColour (start);
        }
        else
        {
            const auto box = fill.getBounds();
            g.setGradientFill (juce::ColourGradient (start, 0.0f, box.getY(), end, 0.0f, box.getBottom(), false));
        }

        g.fillPath (fill);
        g.setColour (line);
        g.fillPath (outline);
    }

    if (getShowHandles())
        paintHandles (g);
}

} // namespace corvant
