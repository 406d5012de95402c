/*
 * Draws the waveform of a playing oscillator's sample and, over it, a dot for each active grain.
 * The timer callback asks the feed for the chosen sound, copies its snapshot and marks the layout
 * when something the view depends on has changed. updatePaths then either shows a message or
 * fetches the waveform image and sets the horizontal scale. The paint methods use that image, the
 * scale and the latest snapshot, so the snapshot's sound has to be compared with the chosen one
 * before its contents count.
 */
#include "GranularOscComponent.h"

#include "controller/Controller.h"
#include "samples/SampleData.h"

#include <cmath>
#include <memory>

namespace corvant
{

GranularOscComponent::GranularOscComponent (Morvex::Controller* controllerToUse)
    : GraphicDisplayComponent (controllerToUse)
{
    setNumParameters (2);
    repaintContinuously = true;

    // Without a controller there is neither feed nor keyboard, which is why both are tested for
    // null where they are used.
    if (controller != nullptr)
    {
        feed = controller->getGrainDisplayFeed();
        keyboardState = &controller->getKeyboardState();
        keyboardState->addListener (this);
    }

    // The label covers the whole display, so clicks have to pass through it.
    messageLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (messageLabel);
}

GranularOscComponent::~GranularOscComponent()
{
    // The keyboard state is the controller's and is used here, so the controller must outlive this
    // component.
    if (keyboardState != nullptr)
        keyboardState->removeListener (this);
}

int GranularOscComponent::shownSound() const noexcept
{
    const float v = getParameterValueAt (partPosition);
    // The range is tested before the cast: -0.5 would otherwise be cut to 0 and pass for a sound,
    // and a NaN or huge value cannot be cast to int. 2.7 gives 2.
    return std::isfinite (v) && v >= 0.0f && v < 1.0e6f ? (int) v : -1;
}

int GranularOscComponent::shownOscillator() const noexcept
{
    const float v = getParameterValueAt (oscillatorPosition);
    // The result is used as an index into the snapshot's oscillators, so callers have to rule out
    // -1 first.
    return std::isfinite (v) && v >= 0.0f && v < (float) Morvex::GrainDisplaySnapshot::numOscillators ? (int) v : -1;
}

void GranularOscComponent::setParameterValue (int parameterIndex, float value)
{
    // The old image is dropped at once, so that it cannot be painted for the newly chosen sound or
    // oscillator.
    waveform = {};
    markLayoutChanged();
    GraphicDisplayComponent::setParameterValue (parameterIndex, value);
}

void GranularOscComponent::sharedTimerCallback()
{
    if (feed != nullptr)
    {
        feed->requestSound (shownSound());
        feed->read (snapshot);
    }

    // A note, or a voice or sample the last layout did not know of, lays the view out again.
    const int k = shownOscillator();
    // The snapshot may still answer an earlier request; until its sound matches, the view behaves
    // as if no voice were playing.
    const bool answered = snapshot.sound == shownSound();
    const bool voice = answered && snapshot.hasVoice;
    const auto samples = voice && k >= 0 ? snapshot.oscillators[(size_t) k].numSamples : 0;
    const bool granular = voice && k >= 0 && snapshot.oscillators[(size_t) k].granular;

    // The exchange stands first so that it runs on each tick and clears the flag even when another
    // condition holds. Reading and clearing in one step loses no note that arrives in between.
    if (noteArrived.exchange (false) || voice != hadVoice || samples != shownSamples || granular != shownGranular)
        markLayoutChanged();

    repaintIfChanged();
}

void GranularOscComponent::showMessage (const juce::String& text)
{
    messageLabel.setText (text, juce::dontSendNotification);
    messageLabel.setVisible (true);
}

juce::String GranularOscComponent::waveformKey (const juce::String& path, int w, int h, juce::Colour colour)
{
    // The key holds what the picture depends on: path, size and colour. White at 300 x 80 gives
    // "kick.wav_0_300_80_4294967295".
    return path + "_0_" + juce::String (w) + "_" + juce::String (h) + "_" + juce::String ((juce::uint64) colour.getARGB());
}

void GranularOscComponent::updatePaths (juce::Rectangle<int>)
{
    const int k = shownOscillator();
    // These three values have to be worked out just as in the timer callback, or the layout would
    // be marked as changed on every tick.
    hadVoice = snapshot.sound == shownSound() && snapshot.hasVoice;
    shownSamples = hadVoice && k >= 0 ? snapshot.oscillators[(size_t) k].numSamples : 0;
    shownGranular = hadVoice && k >= 0 && snapshot.oscillators[(size_t) k].granular;

    if (! hadVoice)
    {
        showMessage ("Please play a note");
        return;
    }

    // Also taken when no oscillator is chosen, so beyond this point k is a valid index.
    if (shownSamples <= 0)
    {
        showMessage ("Please load a sample");
        return;
    }

    messageLabel.setVisible (false);
    pixelsPerSample = (float) getWidth() / (float) shownSamples;

    // Runs once per process. The cache is shared by the whole process, so the ten minutes apply to
    // the other images in it too.
    static const bool cacheTimeoutSet = []
    {
        juce::ImageCache::setCacheTimeout (600000);
        return true;
    }();
    juce::ignoreUnused (cacheTimeoutSet);

    const auto path = juce::String::fromUTF8 (snapshot.oscillators[(size_t) k].samplePath.data());
    const auto colour = findColour (startColourId);
    const auto hash = waveformKey (path, getWidth(), getHeight(), colour).hashCode64();
    waveform = juce::ImageCache::getFromHashCode (hash);

    if (! waveform.isValid())
    {
        waveform = drawWaveform (path, getWidth(), getHeight(), colour);

        // A failed drawing is not cached, so the next layout tries again.
        if (waveform.isValid())
            juce::ImageCache::addImageToCache (waveform, hash);
    }
}

juce::Image GranularOscComponent::drawWaveform (const juce::String& path, int w, int h, juce::Colour colour)
{
    if (path.isEmpty() || w <= 0 || h <= 0)
        return {};

    const auto release = [] (Morvex::SampleData* d) { d->decReferenceCount(); };
    // The holder gives back one reference on every way out of the method; for a null pointer
    // unique_ptr does not call the release function.
    const std::unique_ptr<Morvex::SampleData, decltype (release)> data (Morvex::SampleData::findLoaded (path.toStdString()), release);

    if (data == nullptr)
        return {};

    const float* samples = data->getReadPointer (0);
    const auto count = (std::int64_t) data->getNumSamples();

    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);

    const double perColumn = (double) count / w;
    const auto visited = (std::int64_t) std::ceil (perColumn);
    // Limits the work to at most 194 bars a column. For 60000 samples on 300 columns, perColumn is
    // 200, the stride 2 and the alpha of an opaque colour 0.6 / sqrt (2) x 255, about 108.
    // Translucent bars add up, so levels reached often look denser.
    const auto stride = juce::jmax ((std::int64_t) 1, (std::int64_t) (perColumn / 97.0));
    const auto alpha = juce::jmin (255, juce::roundToInt (0.6 / std::sqrt ((double) stride) * colour.getAlpha()));
    g.setColour (colour.withAlpha ((juce::uint8) alpha));

    const float hh = (float) h / 2.0f;

    for (int x = 0; x < w; ++x)
    {
        const auto start = (std::int64_t) (x * perColumn);
        // Rounding up gives a column at least one sample when there are fewer samples than
        // columns; the limit keeps the last column inside the data.
        const auto end = juce::jmin (start + visited, count);

        for (auto j = start; j < end; j += stride)
        {
            const float s = samples[j];
            // A logarithmic scale lifts quiet parts: 0 lands near 0, 0.1 near 0.5 and 1 near 1.0
            // of the half height. The -0.001 below keeps a thin bar visible in silence.
            const float top = 0.5255f * std::log10 (std::max (s, 0.0f) + 0.0125f) + 1.0f;
            const float bottom = 0.5255f * std::log10 (0.0125f - std::min (s, -0.001f)) + 1.0f;
            g.fillRect ((float) x, hh - top * hh, 1.0f, (top + bottom) * hh);
        }
    }

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x1a));
    g.fillRect (0, (int) hh, w, 1);
    return image;
}

void GranularOscComponent::paintCurve (juce::Graphics& g)
{
    // Images are drawn with the opacity of the current colour, so an opaque one is set first.
    g.setColour (juce::Colours::white);

    if (waveform.isValid())
        g.drawImageAt (waveform, 0, 0);
}

void GranularOscComponent::paintHandles (juce::Graphics& g)
{
    const int k = shownOscillator();

    if (k < 0 || snapshot.sound != shownSound() || ! snapshot.hasVoice)
        return;

    const auto& shown = snapshot.oscillators[(size_t) k];

    if (! shown.granular)
        return;

    const auto c1 = findColour (handleStartColourId), c2 = findColour (handleEndColourId);
    const float height = (float) getHeight(), hh = height / 2.0f;

    for (int n = 0; n < Morvex::GrainDisplaySnapshot::maxGrains; ++n)
    {
        const auto& grain = shown.grains[(size_t) n];

        if (! grain.active)
            continue;

        // At a height of 100 a grain at level 1 is 10 pixels wide. A pitch offset of 12 lifts its
        // centre by 12 / 48 of the half height, from 50 to 37.5.
        const float d = height * 0.1f * grain.level;
        const float x = grain.position * pixelsPerSample - d / 2.0f;
        const float y = hh - d / 2.0f - grain.pitchOffset * hh / 48.0f;
        const float shift = 0.067f * (float) n + 0.1f;
        // Keeps the fraction, as the hue turn wraps at 1: slot 14 gives 1.038 and so 0.038. The
        // colour goes with the slot, not with the grain's position.
        const float u = shift - std::floor (shift);

        g.setGradientFill (juce::ColourGradient::vertical (c1.withRotatedHue (u), y, c2.withRotatedHue (u), y + d));
        g.fillEllipse (x, y, d, d);
    }
}

void GranularOscComponent::resized()
{
    GraphicDisplayComponent::resized();
    messageLabel.setBounds (getLocalBounds());

    if (messageLabel.getJustificationType() != juce::Justification::centred)
        messageLabel.setJustificationType (juce::Justification::centred);

    messageLabel.setFont (font);
    // A clear background lets the display show around the text.
    messageLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    messageLabel.setColour (juce::Label::textColourId, findColour (valueTextColourId));
}

} // namespace corvant
