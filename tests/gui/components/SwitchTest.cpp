/*
 * Runs the same tests on Visibler and Enabler, two components that switch their parent's
 * visibility or enablement by whether a stored value lies in a range. The fixture hides that
 * difference behind on() and setOn(), so a typed test needs no knowledge of which kind it drives.
 * Tests often force the parent to a known state first, then check whether a call on the switch
 * changes it back.
 */
#include "gui/components/Enabler.h"
#include "gui/components/Visibler.h"

#include <gtest/gtest.h>

#include <limits>

using corvant::Enabler;
using corvant::Visibler;

namespace
{
// The unnamed pointer is never read; its type alone picks the overload, so a new kind of switch
// needs its own isOn and force.
bool isOn (const juce::Component& parent, const Visibler*) { return parent.isVisible(); }
bool isOn (const juce::Component& parent, const Enabler*) { return parent.isEnabled(); }
void force (juce::Component& parent, const Visibler*, bool on) { parent.setVisible (on); }
void force (juce::Component& parent, const Enabler*, bool on) { parent.setEnabled (on); }

template <typename Switch>
struct SwitchTest : ::testing::Test
{
    // A juce::Component starts invisible, so the parent is shown first to give both kinds the same
    // "on" starting point.
    SwitchTest()
    {
        parent.setVisible (true);
        parent.addAndMakeVisible (item);
    }

    bool on() const { return isOn (parent, &item); }
    void setOn (bool shouldBeOn) { force (parent, &item, shouldBeOn); }

    juce::Component parent;
    Switch item;
};

using SwitchKinds = ::testing::Types<Visibler, Enabler>;
TYPED_TEST_SUITE (SwitchTest, SwitchKinds);
} // namespace

TYPED_TEST (SwitchTest, AFreshSwitchHoldsZeroInsideItsInitialRange)
{
    this->setOn (false);
    this->item.refresh();
    EXPECT_TRUE (this->on()) << "0 lies in [0, 0.0001]";

    this->item.setNormal (false);
    EXPECT_FALSE (this->on()) << "not normal: in range means off";

    // 0.5 lies outside [0, 0.0001], and with normal off being outside means on.
    this->item.setValue (0.5f);
    EXPECT_TRUE (this->on());
    EXPECT_FLOAT_EQ (this->item.getValue(), 0.5f);
    EXPECT_FALSE (this->item.hitTest (0, 0));
}

TYPED_TEST (SwitchTest, BothEndsAreInsideAndNaNNeverIs)
{
    this->item.setMinimum (1.0f);
    this->item.setMaximum (3.0f);

    const struct
    {
        float value;
        bool on;
    } cases[] = { { 0.99f, false }, { 1.0f, true }, { 2.0f, true }, { 3.0f, true }, { 3.01f, false },
                  { std::numeric_limits<float>::quiet_NaN(), false }, { std::numeric_limits<float>::infinity(), false } };

    for (const auto& c : cases)
    {
        this->item.setValue (c.value);
        EXPECT_EQ (this->on(), c.on) << c.value;
    }
}

TYPED_TEST (SwitchTest, ASetterReappliesOnlyWhenItsSettingChanges)
{
    this->item.setValue (0.0f);
    this->setOn (false); // switched off behind the switch's back

    // These three repeat the initial settings, so the parent must stay off although 0 is in range.
    this->item.setMinimum (0.0f);
    this->item.setMaximum (0.0001f);
    this->item.setNormal (true);
    EXPECT_FALSE (this->on()) << "unchanged settings re-apply nothing";

    this->item.setMinimum (-1.0f);
    EXPECT_TRUE (this->on()) << "a new minimum re-applies the stored value, though the result is the same";
}

TYPED_TEST (SwitchTest, WithoutAParentOnlyTheSettingsAreStored)
{
    TypeParam alone;
    alone.setMinimum (2.0f);
    alone.setMaximum (4.0f);
    alone.setValue (3.0f);
    EXPECT_FLOAT_EQ (alone.getValue(), 3.0f);
    EXPECT_FLOAT_EQ (alone.getRange().minimum, 2.0f);
    EXPECT_FLOAT_EQ (alone.getRange().maximum, 4.0f);
}

TEST (Visibler, TwoSwitchesInOneParentTheLastChangeWins)
{
    juce::Component parent;
    Visibler first, second;
    parent.addAndMakeVisible (first);
    parent.addAndMakeVisible (second);
    second.setMinimum (5.0f);
    second.setMaximum (6.0f);

    first.setValue (0.0f);
    EXPECT_TRUE (parent.isVisible());
    second.setValue (0.0f);
    EXPECT_FALSE (parent.isVisible());
    // Setting the same 0 again still acts on the parent: unlike the range setters, setValue
    // applies even an unchanged value.
    first.setValue (0.0f);
    EXPECT_TRUE (parent.isVisible());
}

TYPED_TEST (SwitchTest, ASwitchSetUpBeforeItHasAParentAppliesItsRangeWhenItGetsOne)
{
    juce::Component container;
    container.setVisible (true);
    TypeParam late;
    late.setMinimum (3.0f);
    late.setMaximum (4.0f);

    // Gaining a parent is what applies the stored range here; no setter or refresh is called
    // afterwards.
    container.addChildComponent (late);
    EXPECT_FALSE (isOn (container, &late)) << "0 lies outside [3, 4]";
    container.removeChildComponent (&late);
}
