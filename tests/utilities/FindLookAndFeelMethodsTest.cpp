#include "utilities/FindLookAndFeelMethods.h"
#include "utilities/XYComponent.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

namespace
{
struct PadLookAndFeel : juce::LookAndFeel_V4, XYComponent::LookAndFeelMethods
{
    void drawXYComponent (juce::Graphics&, XYComponent&, juce::Rectangle<float>, float, float) override {}
};

/** Stands in for the preset browser, whose interface is looked up the same way. */
struct FakeBrowser
{
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;
    };
};

struct BrowserLookAndFeel : juce::LookAndFeel_V4, FakeBrowser::LookAndFeelMethods {};
} // namespace

TEST (FindLookAndFeelMethods, WalksUpTheParentsTakingEachOnesLookAndFeelInForce)
{
    PadLookAndFeel pad;
    BrowserLookAndFeel browser;
    juce::LookAndFeel_V4 plain;

    juce::Component top, middle, bottom;
    top.addChildComponent (middle);
    middle.addChildComponent (bottom);

    EXPECT_EQ (findXYComponentLookAndFeelMethods (&bottom), nullptr); // default look-and-feel only
    EXPECT_EQ (findXYComponentLookAndFeelMethods (nullptr), nullptr);

    top.setLookAndFeel (&pad);
    middle.setLookAndFeel (&plain); // bottom's own look-and-feel in force is this plain one
    EXPECT_EQ (findXYComponentLookAndFeelMethods (&bottom), &pad);
    EXPECT_EQ ((findPresetBrowserLookAndFeelMethods<FakeBrowser> (&bottom)), nullptr);

    bottom.setLookAndFeel (&browser);
    EXPECT_EQ ((findPresetBrowserLookAndFeelMethods<FakeBrowser> (&bottom)), &browser);
    EXPECT_EQ (findXYComponentLookAndFeelMethods (&bottom), &pad);

    // The default look-and-feel counts for a tree that sets none.
    juce::Component lone;
    juce::LookAndFeel::setDefaultLookAndFeel (&pad);
    EXPECT_EQ (findXYComponentLookAndFeelMethods (&lone), &pad);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    bottom.setLookAndFeel (nullptr);
    middle.setLookAndFeel (nullptr);
    top.setLookAndFeel (nullptr);
}
