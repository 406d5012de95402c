// The product controller: the Automation records, display codes, the OpenGL preference, the
// description name and the host notification after a whole-document refresh.

#include "ControllerTestKit.h"

#include "plugin/VantorController.h"

#include <gtest/gtest.h>

using namespace controller_test;

namespace
{
// Needs a fixture whose controller is a VantorController; the reference is good only while that
// fixture lives.
VantorController& vantor (Fixture& f) { return *dynamic_cast<VantorController*> (f.processor->getController()); }

int idOf (const char* name)
{
    // INT_MAX marks an unknown name. The check does not stop the test, so the failure shows the
    // name and the caller goes on with INT_MAX.
    const int id = manager().findGlobalIdByName (name);
    EXPECT_NE (id, INT_MAX) << name;
    return id;
}

/** The normalised value of choice c of a stepped parameter. */
float choiceValue (Controller& c, int id, int choice) { return c.toNormalisedValue (id, (float) choice); }
} // namespace

TEST (VantorController, TheProcessorCreatesTheProductControllerWithItsDescription)
{
    Fixture f;
    auto* controller = f.processor->getController();
    ASSERT_NE (dynamic_cast<Vantor2Controller*> (controller), nullptr);
    EXPECT_EQ (controller->getGuiDescriptionName(), "Vantor2Editor.xml");

    auto* side = controller->getSideDocument();
    EXPECT_EQ (side->getStringValue (idOf ("Global Version String")), "2.4.0");
    // No "Sampler.txt" beside the test binary.
    EXPECT_EQ (side->getRealValue (idOf ("Global Sample Player")), 0.0f);
}

TEST (VantorController, AutomationRecordsAreContinuousHostParametersFromZeroToOne)
{
    Fixture f;
    auto& controller = vantor (f);

    // The first pass checks the records as construction left them, the second after
    // initAutomationParameters has written them again.
    for (int pass = 0; pass < 2; ++pass) // rewriting gives the same records
    {
        const auto& r = manager().getParameterInfo (automationPart, 0, 17);
        EXPECT_EQ (r.index, 17);
        EXPECT_EQ (r.part, automationPart);
        // Masked, so that other flags may be set beside this one.
        EXPECT_EQ (r.flags & ParameterInfo::Flags::automatable, ParameterInfo::Flags::automatable);
        EXPECT_EQ (r.kind, 50);
        EXPECT_EQ (r.minimum, 0.0f);
        EXPECT_EQ (r.maximum, 1.0f);
        EXPECT_EQ (r.steps, 0.0f);
        EXPECT_EQ (r.defaultValue, 0.0f);
        EXPECT_EQ (r.prototype, 17);
        EXPECT_TRUE (controller.isHostParameter (globalId (automationPart, 0, 17)));
        controller.initAutomationParameters();
    }
}

TEST (VantorController, IntegerValuesGiveTheDisplayCodesOfFilterBandAndShapeChoices)
{
    Fixture f;
    auto& c = vantor (f);

    struct Case
    {
        const char* name;
        int choice;
        std::uint64_t code;
    };

    // The code depends on the parameter as well as the choice: 259 is choice 16 of filter 1 but
    // choice 6 of filter 2, while the oscillator type gives its choice number unchanged.
    const Case cases[] = {
        { "Sound Filter 1 Type", 0, 7 },   { "Sound Filter 1 Type", 9, 262 },  { "Sound Filter 1 Type", 16, 259 },
        { "Sound Filter 2 Type", 6, 259 }, { "Sound FX1 00", 1, 8 },           { "Sound FX4 00", 0, 7 },
        { "Sound EQ Low Type", 2, 5 },     { "Sound EQ High Type", 2, 3 },     { "Sound EQ High Type", 0, 1 },
        { "Sound LFO 1 Shape 1", 0, 1 },   { "Sound LFO 8 Shape 8", 11, 9 },   { "Sound Osc 1 Type", 3, 3 },
    };

    // Both the prototype and a real sound give the codes.
    for (const auto& k : cases)
        for (int sound : { -1, 0 })
        {
            // -1 keeps the prototype's id as found by name; 0 maps it to the edited instance. The
            // normalised value is then worked out from that same id.
            int id = idOf (k.name);
            if (sound >= 0)
                id = c.mapToEditedInstance (id);
            EXPECT_EQ (c.getParameterIntegerValue (id, choiceValue (c, id, k.choice)), k.code) << k.name << " choice " << k.choice;
        }
}

TEST (VantorController, IntegerValuesOfOtherPartsAreTruncated)
{
    Fixture f;
    auto& c = vantor (f);
    int id = INT_MAX;

    // Takes the first row that is not stepped and whose range covers 0 to 10, so that 3.7 fits
    // without clamping and no row number is fixed here. INT_MAX doubles as "not found yet" and
    // ends the loop once replaced.
    for (int row = 0; row < manager().getNumParameters (instrumentPart) && id == INT_MAX; ++row)
    {
        const auto& r = manager().getParameterInfo (instrumentPart, 0, row);
        if (! ParameterInfo::isStepped (r) && r.minimum <= 0.0f && r.maximum >= 10.0f)
            id = globalId (instrumentPart, 0, row);
    }

    ASSERT_NE (id, INT_MAX);
    const float normalised = c.toNormalisedValue (id, 3.7f);
    // The round trip must stay close to 3.7, or the next check would say nothing about truncation:
    // rounding would give 4, truncation gives 3.
    ASSERT_NEAR (c.toRealValue (id, normalised), 3.7f, 1.0e-3f);
    EXPECT_EQ (c.getParameterIntegerValue (id, normalised), 3u);
}

TEST (VantorController, OpenGLFollowsItsPreferenceFromOneHalf)
{
    Fixture f;
    auto& c = vantor (f);
    const int openGL = idOf ("Global Open GL");

    // The return to 0 shows that the preference is read afresh and does not stay on once set.
    for (auto [value, expected] : { std::pair { 0.0f, false }, { 1.0f, true }, { 0.0f, false } })
    {
        c.getSideDocument()->setRealValue (openGL, value);
        EXPECT_EQ (c.useOpenGL(), expected) << value;
    }
}

TEST (VantorController, AWholeDocumentRefreshTellsTheHostTheProgramChanged)
{
    // Declared before the fixture, so it outlives the processor that calls it.
    struct ProgramListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Other kinds of change arrive through this callback too; they add 0.
            programChanges += details.programChanged ? 1 : 0;
        }
        int programChanges = 0;
    } listener;

    Fixture f;
    // Added after the fixture is built, so notifications during its setup are not counted. The
    // refresh must then give exactly one, before it returns.
    f.processor->addListener (&listener);
    vantor (f).refreshAfterChange();
    f.processor->removeListener (&listener);
    EXPECT_EQ (listener.programChanges, 1);
}
