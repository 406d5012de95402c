/*
 * Shows the controller's component cache in a window and keeps the window size, the cache's
 * transform and the scale parameter in step. A resize turns the new width into a scale and writes
 * it to the bound parameter; the change comes back through parameterChanged, which applies it with
 * setUiScale. Refresh, value and display calls are handed to the cache when there is one.
 */
#include "plugin/AudioProcessorEditor2.h"

#include "gui/builder/EditorCache.h"
#include "plugin/AudioProcessor2.h"
#include "controller/Controller.h"

#include <cmath>

namespace Morvex
{

AudioProcessorEditor2::AudioProcessorEditor2 (AudioProcessor2& processorToUse)
    : juce::AudioProcessorEditor (processorToUse),
      controller (processorToUse.getController())
{
    if (controller == nullptr)
        return;

    editorCache = controller->getEditorCache();

    if (editorCache != nullptr)
        editorCache->buildFrames();
}

AudioProcessorEditor2::~AudioProcessorEditor2()
{
    // Does nothing when a derived destructor has already detached. It comes before the cache is
    // cleared because the controller's calls reach the cache through this editor.
    detachFromController();

    if (editorCache != nullptr)
    {
        // The controller owns the cache and may show it in a later window, so it leaves this one
        // with its transform reset.
        removeChildComponent (editorCache);
        editorCache->setTransform ({});
        editorCache->clearComponents();
    }
}

void AudioProcessorEditor2::attachToController()
{
    if (controller != nullptr && ! registered)
    {
        controller->setEditor (this);
        registered = true;
    }
}

void AudioProcessorEditor2::detachFromController()
{
    if (registered)
    {
        controller->setEditor (nullptr);
        registered = false;
    }
}

void AudioProcessorEditor2::setNativeSize (int width, int height)
{
    nativeWidth = width;
    nativeHeight = height;
}

void AudioProcessorEditor2::setScaleParameter (int id)
{
    if (id == scaleParameter || id == INT_MAX || controller == nullptr)
        return;

    scaleParameter = id;
    setUiScale (controller->getParameterRealValue (id));
}

float AudioProcessorEditor2::limitScale (float scale) const noexcept
{
    if (! std::isfinite (scale) || scale <= 0.0f || nativeWidth <= 0 || nativeHeight <= 0)
        return 0.0f;

    // With a native size of 1000 by 500 the largest scale is 8192 / 1000 = 8.192, so a request of
    // 10 becomes 8.192.
    const float largest = (float) maxSide / (float) juce::jmax (nativeWidth, nativeHeight);
    return juce::jmin (scale, largest);
}

void AudioProcessorEditor2::setUiScale (float requested)
{
    const float scale = limitScale (requested);

    if (scale <= 0.0f)
        return;

    // Inside resized the bounds are already given; setting them again would fight the size just
    // received.
    if (! resizing)
        setBounds (getX(), getY(), (int) ((float) nativeWidth * scale), (int) ((float) nativeHeight * scale));

    if (editorCache != nullptr && editorCache->getParentComponent() == this)
        editorCache->setTransform (juce::AffineTransform::scale (scale));
}

void AudioProcessorEditor2::refreshAllComponents (int, int, int)
{
    if (editorCache != nullptr)
        editorCache->refreshAllComponents();
}

void AudioProcessorEditor2::updateComponents()
{
    if (editorCache != nullptr)
        editorCache->updateComponents();
}

void AudioProcessorEditor2::parameterChanged (void*, int id, float value)
{
    if (scaleParameter != INT_MAX && id == scaleParameter && controller != nullptr)
    {
        // A document may change on another thread; the window is sized on the message thread.
        if (juce::MessageManager::existsAndIsCurrentThread())
            setUiScale (controller->getParameterRealValue (id));
        else
            juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<AudioProcessorEditor2> (this), id]
                                             {
                                                 // The value is read again when the posted call runs,
                                                 // so calls that piled up all apply the latest one.
                                                 if (safe != nullptr && safe->getController() != nullptr)
                                                     safe->setUiScale (safe->getController()->getParameterRealValue (id));
                                             });
    }

    if (editorCache != nullptr)
        editorCache->parameterChanged (id, value);
}

void AudioProcessorEditor2::sendDisplayData (void*, int id, const float* samples, int count)
{
    if (editorCache != nullptr)
        editorCache->feedOscilloscope (id, samples, count);
}

void AudioProcessorEditor2::stepPreset (int id, bool next)
{
    if (editorCache != nullptr)
        editorCache->stepPresetBrowser (id, next);
}

void AudioProcessorEditor2::resized()
{
    // Restores the former value on each way out, including the early return below.
    const juce::ScopedValueSetter<bool> insideResize (resizing, true);

    if (getWidth() <= 0 || nativeWidth <= 0)
        return;

    // The width alone decides: a native width of 800 shown at 1200 gives 1.5, whatever the height.
    const float scale = (float) getWidth() / (float) nativeWidth;

    if (scaleParameter == INT_MAX || controller == nullptr)
        setUiScale (scale);
    else
        controller->setParameterValue (scaleParameter, controller->toNormalisedValue (scaleParameter, scale));
}

} // namespace Morvex
