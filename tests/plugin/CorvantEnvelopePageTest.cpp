// The envelope page of the product's editor: an editor per envelope of the selected sound, bound
// to every stage, dragged through the controller and following the selected sound.

#include "ControllerTestKit.h"

#include "gui/builder/EditorCache.h"
#include "gui/components/EnvelopeComponent.h"
#include "plugin/CorvantEditor.h"

#include <gtest/gtest.h>

using namespace controller_test;

namespace
{
using corvant::EnvelopeComponent;

int idOf (const juce::String& name) { return manager().findGlobalIdByName (name); }

// Walks the component tree depth first, adding a matching child before anything found inside it.
// The tests rely on the resulting order: index 0 must be envelope 1 and index 3 envelope 4. The
// pointers are not owned and last only as long as the editor.
std::vector<EnvelopeComponent*> envelopesOf (juce::Component& root)
{
    std::vector<EnvelopeComponent*> found;

    for (auto* child : root.getChildren())
    {
        if (auto* envelope = dynamic_cast<EnvelopeComponent*> (child))
            found.push_back (envelope);

        for (auto* inner : envelopesOf (*child))
            found.push_back (inner);
    }

    return found;
}
} // namespace

TEST (CorvantEnvelopePage, EveryEnvelopeHasAnEditorBoundToAllItsStages)
{
    Fixture f;
    CorvantEditor editor (*f.processor);
    editor.createComponentSnapshot (editor.getLocalBounds()); // the first paint shows the values
    const auto envelopes = envelopesOf (editor);
    // Asserted, because the loop below indexes four entries and must not run on a shorter list.
    ASSERT_EQ (envelopes.size(), 4u);

    for (int n = 1; n <= 4; ++n)
    {
        auto& envelope = *envelopes[(size_t) n - 1];
        const juce::String env = "Sound Env " + juce::String (n) + " ";
        SCOPED_TRACE (env);

        EXPECT_EQ (envelope.getNumStages(), 32u);
        EXPECT_TRUE (envelope.isStageCountEditable());
        // Stage numbers in the names are two digits counted from zero, so 32 stages run from 00 to
        // 31; the checks take the first and the last.
        EXPECT_EQ (envelope.getStageDirectionParameterIndex (0, EnvelopeComponent::rateAxis), idOf (env + "Rate 00"));
        EXPECT_EQ (envelope.getStageDirectionParameterIndex (0, EnvelopeComponent::levelAxis), idOf (env + "Level 00"));
        EXPECT_EQ (envelope.getStageDirectionParameterIndex (31, EnvelopeComponent::slopeAxis), idOf (env + "Slope 31"));

        // The slot number indexes this array, so the names must stand in the component's slot
        // order, with one for each of its numSlots slots.
        const char* slots[] = { "Stage Count", "Sustain Loop Active", "Sustain Loop Start", "Sustain Stage",
                                "Release Loop Active", "Release Loop Start", "Zoom" };

        for (size_t slot = 0; slot < EnvelopeComponent::numSlots; ++slot)
            EXPECT_EQ (envelope.getParameterIndexAt (slot), idOf (env + slots[slot])) << slots[slot];

        // The instrument's values are shown: three stages by default, the sustain stage 1.
        EXPECT_EQ (envelope.getActiveStageCount(), 3);
        EXPECT_EQ (envelope.getParameterValueAt (EnvelopeComponent::sustainSlot), 1.0f);
    }
}

TEST (CorvantEnvelopePage, ADragReachesTheSelectedSoundAndTheEditorFollowsTheSelection)
{
    Fixture f;
    auto* loaded = f.controller().getSpareDocument();
    // The second sound is added before the swap, so the editor built below starts with sounds 0
    // and 1 both present.
    while (loaded->getNumChildrenOfType (soundPart) < 2)
        loaded->insertChild (soundPart, -1, false);
    f.controller().swapInLoadedDocument();

    CorvantEditor editor (*f.processor);
    editor.createComponentSnapshot (editor.getLocalBounds());
    auto& amp = *envelopesOf (editor).at (3);
    // The handle position and Y scale read below depend on the layout, so it is brought up to date
    // first.
    amp.layoutIfNeeded();

    // Envelope 4's sustain level is stage 01's: a drag down halves it on the shown sound (0).
    const int row = manager().decodeGlobalId (idOf ("Sound Env 4 Level 01")).index;
    const auto handle = amp.getStage (1)->handle;
    // Y grows downwards in JUCE, so moving the handle by plus a quarter of the scale should lower
    // the level by 0.25.
    const float pixels = 0.25f * amp.getYScale();
    // The same point is passed as position and as mouse-down position, so an event's own distance
    // from the drag start is zero; the drag shows only in the change of position from one event to
    // the next.
    const auto event = [&] (juce::Point<float> at)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &amp, &amp, juce::Time(), at, juce::Time(), 1, false);
    };

    const float before = f.document()->getValue (globalId (soundPart, 0, row));
    amp.mouseDown (event (handle));
    amp.mouseDrag (event (handle.translated (0.0f, pixels)));
    amp.mouseUp (event (handle.translated (0.0f, pixels)));

    // The value reaches the instrument through the engine's report.
    f.renderAndDeliver();
    f.renderAndDeliver();
    EXPECT_NEAR (f.document()->getValue (globalId (soundPart, 0, row)), before - 0.25f, 1e-4f);
    EXPECT_NE (f.document()->getValue (globalId (soundPart, 1, row)), before - 0.25f) << "the other sound keeps its value";

    // Selecting sound 1 shows its envelope.
    f.document()->setValue (globalId (soundPart, 1, row), 0.125f);
    f.document()->setRealValue (idOf ("Instrument Sound Select"), 1.0f);
    f.controller().refreshAfterChange();
    // This is the same component that was dragged, so it must have moved to sound 1's values
    // without being rebuilt.
    EXPECT_FLOAT_EQ (amp.getStageDirectionValue (1, EnvelopeComponent::levelAxis), 0.125f);

    f.document()->setValue (globalId (soundPart, 0, row), 0.9f); // not shown
    EXPECT_FLOAT_EQ (amp.getStageDirectionValue (1, EnvelopeComponent::levelAxis), 0.125f);
}
