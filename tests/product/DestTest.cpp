#include "product/Dest.h"

#include <gtest/gtest.h>

namespace
{
// Records what reaches it: setParameter keeps the value, setParameterNormalised doubles it.
struct Recorder : Morvex::AudioObject
{
    Recorder() { setNumParameters (4); }
    float toValue (int, float normalised) const override { return normalised * 2.0f; }
};

// Adds 100 to whatever it converts.
struct Offset : Morvex::AudioObject
{
    float toValue (int, float x) const override { return x + 100.0f; }
};
} // namespace

TEST (Dest, ApplyFollowsModuleConverterAndSteps)
{
    struct Case { bool module; bool converter; float steps; float expected; };
    const Case cases[] = {
        { true, false, 3.0f, 0.5f },     // stepped: real value
        { true, false, 0.0f, 1.0f },     // continuous: normalised, through the block's toValue
        { true, true, 3.0f, 100.5f },    // converter first, then real value
        { true, true, 0.0f, 201.0f },    // converter first, then normalised
    };

    for (const auto& c : cases)
    {
        Recorder block;
        Offset converter;
        Morvex::Dest route;
        route.steps = c.steps;
        route.setModule (c.module ? &block : nullptr, 2, c.converter ? &converter : nullptr);
        route.value = 0.5f;
        route.send();
        EXPECT_FLOAT_EQ (block.getParameter (2), c.expected);
        EXPECT_FLOAT_EQ (route.lastSent, 0.5f);
    }
}

TEST (Dest, UnboundRouteIsInert)
{
    Morvex::Dest route;
    EXPECT_FALSE (route.isBound());
    EXPECT_EQ (route.parameter, Morvex::Dest::noParameter);
    route.value = 1.0f;
    route.send();   // must not crash

    Recorder block;
    route.setModule (&block, 1);
    route.clear();
    route.apply (0.7f);
    EXPECT_FLOAT_EQ (block.getParameter (1), 0.0f);
}
