/*
 * Checks a level meter by feeding it decibel values through a callback and reading back bar
 * geometry, text, repaint areas and level. The bar tests skip the timer and refresh directly; the
 * sharing test calls the timer's callback itself, so no message loop is needed. The last test
 * paints a scale into an image and looks for ink near its ends.
 */
#include "frame/displays/ComponentRefresher.h"
#include "frame/displays/GainMeter.h"
#include "frame/displays/GainMeterScale.h"
#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

#include <gtest/gtest.h>

using namespace brackvane::plugins;

namespace
{

// The meter pulls its level through a lambda that reads `decibels`, so the fixture must stay in
// place while the meter lives. `decibels` and `timer` are declared first because members
// initialise in that order and the meter's initialiser uses both.
struct MeterFixture
{
    float decibels = -60.0f;
    std::shared_ptr<MeterRefreshTimer> timer = std::make_shared<MeterRefreshTimer>();
    GainMeter meter { [this] { return decibels; }, juce::NormalisableRange<float> (-60.0f, 0.0f), timer };

    void at (float db)
    {
        decibels = db;
        meter.refreshLevel();
    }
};

} // namespace

TEST (GainMeter, BarRectangleForEachFillModeAndShape)
{
    MeterFixture f;
    using R = juce::Rectangle<float>;

    // With a range of -60 to 0 dB, -15 dB is (60 - 15) / 60 = 0.75. On a 100-pixel upright meter
    // the bar from the start is 75 high with its top at y 25, the bar from the end covers the
    // other 25, and the bar from the centre spans 25 to 50. Mode 7 matches no fill mode and gives
    // an empty rectangle.
    struct Case { int mode; int w, h; float db; R bar; };
    const Case cases[] = {
        { GainMeter::barFromStart, 10, 100, -60.0f, { 0, 100, 10, 0 } },
        { GainMeter::barFromEnd, 10, 100, -60.0f, { 0, 0, 10, 100 } },
        { GainMeter::barFromCentre, 10, 100, -30.0f, { 0, 50, 10, 0 } },
        { GainMeter::barFromStart, 10, 100, -15.0f, { 0, 25, 10, 75 } },
        { GainMeter::barFromEnd, 10, 100, -15.0f, { 0, 0, 10, 25 } },
        { GainMeter::barFromCentre, 10, 100, -45.0f, { 0, 50, 10, 25 } },
        { GainMeter::barFromCentre, 10, 100, -15.0f, { 0, 25, 10, 25 } },
        { GainMeter::barFromStart, 100, 10, -15.0f, { 0, 0, 75, 10 } },
        { GainMeter::barFromEnd, 100, 10, -15.0f, { 75, 0, 25, 10 } },
        { GainMeter::barFromCentre, 100, 10, -45.0f, { 25, 0, 25, 10 } },
        { GainMeter::barFromStart, 40, 40, -30.0f, { 0, 0, 20, 40 } },   // square: lying
        { 7, 10, 100, -15.0f, {} },
    };

    for (const auto& c : cases)
    {
        f.meter.setFillMode (c.mode);
        f.meter.setSize (c.w, c.h);
        f.at (c.db);
        EXPECT_EQ (f.meter.getBarRectangle(), c.bar) << "mode " << c.mode << " " << c.w << "x" << c.h << " at " << c.db;
    }
}

TEST (GainMeter, ValueTextAndRepaintBands)
{
    struct Case { float db; const char* text; };
    // Zero and positive levels carry a plus sign, and -100 dB already reads as minus infinity.
    const Case cases[] = { { -100.0f, "-INF dB" }, { -250.0f, "-INF dB" }, { 0.0f, "+0.00 dB" }, { -3.5f, "-3.50 dB" }, { 4.25f, "+4.25 dB" } };
    for (const auto& c : cases)
        EXPECT_EQ (GainMeter::formatLevel (c.db), c.text);

    MeterFixture f;
    f.meter.setSize (10, 100);
    f.at (-30.0f);   // 50
    f.at (-15.0f);   // 25
    // The bar's edge moved from y 50 to y 25; that strip plus one pixel on either side is 24 to
    // 51, so 27 high.
    EXPECT_EQ (f.meter.getLastRepaintArea(), juce::Rectangle<int> (0, 24, 10, 27));

    f.meter.setSize (100, 10);
    f.at (-45.0f);   // x 25 from 75
    EXPECT_EQ (f.meter.getLastRepaintArea(), juce::Rectangle<int> (24, 0, 52, 10));

    const auto before = f.meter.getLastRepaintArea();
    f.at (-45.0f);   // unchanged: nothing
    EXPECT_EQ (f.meter.getLastRepaintArea(), before);
    f.at (-200.0f);  // clamped to the range start
    // The level is held as a 0..1 proportion of the range, so the range start is 0 and not -60.
    EXPECT_EQ (f.meter.getLevel(), 0.0f);

    f.meter.setShowsValueText (true);
    f.at (-10.0f);
    // With the value text showing, the whole meter is repainted instead of the strip the bar moved
    // over.
    EXPECT_EQ (f.meter.getLastRepaintArea(), f.meter.getLocalBounds());
}

TEST (GainMeter, MetersShareOneTimerAndLeaveIt)
{
    auto timer = std::make_shared<MeterRefreshTimer>();
    float level = -20.0f;
    {
        GainMeter a ([&] { return level; }, { -60.0f, 0.0f }, timer);
        GainMeter b ([&] { return level; }, { -60.0f, 0.0f }, timer);
        a.setSize (10, 100);
        EXPECT_EQ (timer->getNumClients(), 2);
        EXPECT_TRUE (timer->isTimerRunning());

        timer->timerCallback();
        // (-20 + 60) / 60 = 2/3.
        EXPECT_NEAR (a.getLevel(), 2.0f / 3.0f, 1.0e-6f);
    }
    // Both meters left the timer when their block ended, and the last one to leave stops it.
    EXPECT_EQ (timer->getNumClients(), 0);
    EXPECT_FALSE (timer->isTimerRunning());

    struct Nothing : MeterRefreshTimer::Client { void refreshTick() override {} } clients[40];
    for (auto& c : clients)
        timer->addClient (&c);
    for (int i = 0; i < 35; ++i)
        timer->removeClient (&clients[i]);
    EXPECT_EQ (timer->getNumClients(), 5);
    // The client list must give storage back: it held 40 entries, and with 5 left it may keep 8 to
    // 10 slots.
    EXPECT_LE (timer->getAllocatedSize(), 10);
    EXPECT_GE (timer->getAllocatedSize(), 8);

    juce::Component target;
    {
        // The refresher joins as a sixth client beside the five left over, and its destructor
        // takes it out again.
        ComponentRefresher refresher (timer, 1.0);
        refresher.add (&target, true, false);
        EXPECT_TRUE (refresher.isRunning());
        EXPECT_EQ (timer->getNumClients(), 6);
        timer->timerCallback();
    }
    EXPECT_EQ (timer->getNumClients(), 5);
}

TEST (GainMeter, LyingScaleAlignsLabelsNearTheEnds)
{
    MeterFixture f;
    juce::Component parent;
    parent.setSize (200, 40);
    f.meter.setBounds (0, 0, 200, 10);
    parent.addAndMakeVisible (f.meter);

    for (auto [level, leftInk] : { std::pair { -60.0f, true }, std::pair { 0.0f, false } })
    {
        GainMeterScale scale (f.meter, { level });
        scale.setLookAndFeel (&getPluginLookAndFeel (false));
        scale.setBounds (0, 12, 200, 14);
        parent.addAndMakeVisible (scale);

        juce::Image image (juce::Image::ARGB, 200, 14, true);
        {
            juce::Graphics g (image);
            scale.paint (g);
        }
        // These start values lie outside the image on the failing side, so a scale that paints
        // nothing fails both checks.
        int first = 200, last = -1;
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 14; ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0) { first = juce::jmin (first, x); last = juce::jmax (last, x); }

        if (leftInk)
            EXPECT_LT (first, 3) << level;
        else
            EXPECT_GT (last, 196) << level;
        scale.setLookAndFeel (nullptr);
    }
}
