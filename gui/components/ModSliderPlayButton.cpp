/*
 * Dims a toggled-on play button by a level and turns the first mouse movement of a press into a
 * drag. Level changes, clicks and button state changes all end in updateAlpha, and mouseDown
 * rearms the flag that limits mouseDrag to one drag.
 */
#include "ModSliderPlayButton.h"

#include <cmath>

namespace corvant
{

ModSliderPlayButton::ModSliderPlayButton()
    : juce::DrawableButton ("play", juce::DrawableButton::ImageFitted)
{
}

void ModSliderPlayButton::setLevel (float newLevel)
{
    // The finite test comes first, so infinity gives 0 rather than being clamped to 1.
    level = std::isfinite (newLevel) ? juce::jlimit (0.0f, 1.0f, newLevel) : 0.0f;
    updateAlpha();
}

void ModSliderPlayButton::updateAlpha()
{
    setAlpha (getToggleState() ? 0.5f + level / 2.0f : 1.0f);
}

void ModSliderPlayButton::clicked()
{
    juce::DrawableButton::clicked();
    updateAlpha();
}

void ModSliderPlayButton::buttonStateChanged()
{
    juce::DrawableButton::buttonStateChanged();
    updateAlpha();
}

void ModSliderPlayButton::mouseDown (const juce::MouseEvent& e)
{
    draggedThisPress = false;
    juce::DrawableButton::mouseDown (e);
}

void ModSliderPlayButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDrag (e);

    if (draggedThisPress || e.getDistanceFromDragStart() == 0)
        return;

    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // Set only once a container is found; until then each further move looks again.
        draggedThisPress = true;
        startDrag (*container, e);
    }
}

void ModSliderPlayButton::startDrag (juce::DragAndDropContainer& container, const juce::MouseEvent& e)
{
    container.startDragging (dragDescription, this, juce::ScaledImage (createComponentSnapshot (getLocalBounds())), false, nullptr,
                             &e.source);
}

} // namespace corvant
