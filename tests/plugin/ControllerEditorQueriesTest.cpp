// What the controller tells the editor's handlers: prototype keys of the parameter clipboard, the
// plug-in's name and the MPE instrument the on-screen MPE keyboard plays.

#include "ControllerTestKit.h"

#include <gtest/gtest.h>

using namespace controller_test;

TEST (ControllerEditorQueries, RepeatedSettingsShareTheirCataloguePrototype)
{
    Fixture f;
    auto& c = f.controller();

    const int pad0 = c.getParameterIndexForName ("Instrument Trigger Pad 00");
    const int pad1 = c.getParameterIndexForName ("Instrument Trigger Pad 01");
    ASSERT_NE (pad1, INT_MAX);
    EXPECT_EQ (c.getParameterPrototypeIndex (pad0), 2648);
    EXPECT_EQ (c.getParameterPrototypeIndex (pad1), 2648);

    // A row standing for itself, in any sound; an id outside every part has none.
    const int note = globalId (instrumentPart, 0, 2607);
    EXPECT_EQ (c.getParameterPrototypeIndex (note), 2607);
    EXPECT_EQ (c.getParameterPrototypeIndex (globalId (soundPart, 2, 101)), c.getParameterPrototypeIndex (globalId (soundPart, 0, 101)));
    EXPECT_EQ (c.getParameterPrototypeIndex (-5), INT_MAX);
}

TEST (ControllerEditorQueries, NameAndMPEInstrumentComeFromTheProcessor)
{
    Fixture f;
    EXPECT_EQ (f.controller().getPluginName(), "Vantor 2");
    EXPECT_EQ (f.controller().getPluginName(), f.processor->getPluginInfo().name);
    EXPECT_EQ (f.controller().getMPEInstrument(), &f.processor->getMPEKeyboardState().getInstrument());
}
