// One drag step of an envelope editor on the product's controller: the mouse event moves the
// first stage's level, the handler sends the value through the controller to the instrument (the
// gesture is open for the whole run); with paint, the editor then lays itself out again and
// paints into an image of its own size (722 x 142, as on the envelope page).

#include "gui/builder/EditorCache.h"
#include "gui/components/EnvelopeComponent.h"
#include "plugin/CorvantAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
/** Counts the values the editor sends (beside the handler, which passes them on). */
struct SentValues : corvant::EnvelopeComponent::Listener
{
    void displayValueChanged (corvant::EnvelopeComponent*, int, float) override { ++count; }
    long long count = 0;
};

/** The first envelope of the selected sound with all its stages, as the description has it. */
juce::ValueTree envelopeElement()
{
    juce::ValueTree node ("envelope");
    node.setProperty ("bounds", "0, 0, 722, 142", nullptr);
    node.setProperty ("stageCount", 32, nullptr);
    node.setProperty ("stageCountVariable", true, nullptr);
    node.setProperty ("minStageCount", 2, nullptr);
    node.setProperty ("stageCountIndex", "Sound Env 1 Stage Count", nullptr);
    node.setProperty ("sustainIndex", "Sound Env 1 Sustain Stage", nullptr);
    node.setProperty ("zoomIndex", "Sound Env 1 Zoom", nullptr);
    node.setProperty ("insetTopLeft", "8, 10", nullptr);
    node.setProperty ("insetBottomRight", "8, 8", nullptr);
    node.setProperty ("tintColour", "accent", nullptr);

    for (int stage = 0; stage < 32; ++stage)
        for (auto* row : { "Rate", "Level", "Slope" })
            node.setProperty (juce::String (row).toLowerCase() + juce::String::formatted ("%02i", stage),
                              juce::String ("Sound Env 1 ") + row + juce::String::formatted (" %02i", stage), nullptr);

    return node;
}

void EnvelopeDragStep (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Morvex::CorvantAudioProcessor processor ({ "Vantor 2", true, false });
    auto& controller = *processor.getController();
    EditorCache cache (controller);

    const auto node = envelopeElement();
    std::unique_ptr<juce::Component> component (cache.getBuilder().getHandlerForState (node)->addNewComponentFromState (node, nullptr));
    auto* envelope = dynamic_cast<corvant::EnvelopeComponent*> (component.get());

    if (envelope == nullptr)
    {
        state.SkipWithError ("no envelope editor");
        return;
    }

    cache.refreshAllComponents();
    envelope->layoutIfNeeded();
    SentValues sent;
    envelope->addListener (&sent);
    const int levelId = envelope->getStageDirectionParameterIndex (0, corvant::EnvelopeComponent::levelAxis);

    const bool paint = state.range (0) == 1;
    juce::Image image (juce::Image::ARGB, envelope->getWidth(), envelope->getHeight(), true);
    juce::Graphics g (image);

    const auto event = [envelope] (juce::Point<float> at)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, envelope, envelope, juce::Time(), at, juce::Time(), 1, false);
    };

    // Up and down by a pixel: the level stays inside its range, so every step sends a value.
    const auto handle = envelope->getStage (0)->handle;
    const auto lower = handle.translated (0.0f, 1.0f);
    envelope->mouseDown (event (handle));
    bool down = true;

    for (auto _ : state)
    {
        envelope->mouseDrag (event (down ? lower : handle));
        down = ! down;

        if (paint)
            envelope->paint (g);
    }

    envelope->mouseUp (event (handle));
    envelope->removeListener (&sent);
    state.counters["values per step"] = (double) sent.count / (double) state.iterations();
    state.counters["controller's level"] = controller.getParameterValue (levelId);
}
} // namespace

BENCHMARK (EnvelopeDragStep)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
