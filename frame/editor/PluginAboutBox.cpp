/*
 * Draws an animated about window and handles its closing. The constructor builds the child
 * components, starts the timer and then sets the size. Every 30 milliseconds timerCallback()
 * moves, scales, turns and fades three blobs, which paint() draws over the gradient and the logo
 * but behind the children. reseedBlob() gives a blob new random values once it has faded out or
 * drifted too far. The close button makes the object delete itself in buttonClicked(), so it must
 * be created with new and not be used after that.
 */
#include "PluginAboutBox.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/processor/BrackvaneAudioProcessor.h"

namespace brackvane::plugins
{

PluginAboutBox::PluginAboutBox (BrackvaneAudioProcessor& p, bool onDesktop)
    : processor (p)
{
    setName (TRANS ("About") + " " + processor.getName());

    auto& look = getPluginLookAndFeel (processor.getColourScheme() == 0);
    // The colours fetched below come from this look, so it has to be in place before them.
    if (&getLookAndFeel() != &look)
        setLookAndFeel (&look);

    const auto text = findColour (PluginLookAndFeel::textColourId);
    const auto red = juce::Colour (0xffff0000);
    closeButton = std::make_unique<juce::ShapeButton> (TRANS ("Close"), PluginLookAndFeel::withAlphaFactor (text, 0.5f),
                                                       red.withAlpha ((juce::uint8) 204), red.withAlpha ((juce::uint8) 230));
    juce::Path cross;
    cross.addLineSegment ({ 0.0f, 0.0f, 10.0f, 10.0f }, 1.0f);
    cross.addLineSegment ({ 10.0f, 0.0f, 0.0f, 10.0f }, 1.0f);
    closeButton->setShape (cross, true, true, true);
    closeButton->addListener (this);
    closeButton->addShortcut (juce::KeyPress (27));
    addAndMakeVisible (*closeButton);

    const auto linkColour = findColour (PluginLookAndFeel::valueTextColourId);
    links[0] = std::make_unique<juce::HyperlinkButton> ("www.brackvane.example", juce::URL ("https://www.brackvane.example"));
    links[1] = std::make_unique<juce::HyperlinkButton> (TRANS ("Join the Brackvane user forum"),
                                                        juce::URL ("https://forum.brackvane.example"));
    for (auto& link : links)
    {
        link->setColour (juce::HyperlinkButton::textColourId, linkColour);
        addAndMakeVisible (*link);
    }

    for (int i = 3; --i >= 0;)
        reseedBlob (blobs[(size_t) i], getWidth(), getHeight());

    textEditor = std::make_unique<juce::TextEditor>();
    addAndMakeVisible (*textEditor);
    textEditor->setMultiLine (true, true);
    textEditor->setReadOnly (true);
    textEditor->setCaretVisible (false);
    textEditor->setText (buildAboutText(), false);
    textEditor->setFont (juce::Font (15.0f));
    textEditor->setColour (juce::TextEditor::textColourId, text);
    // A clear background lets the gradient and the blobs show behind the text.
    textEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    textEditor->setColour (juce::TextEditor::highlightColourId, PluginLookAndFeel::withAlphaFactor (text, 0.35f));
    textEditor->toBack();

    startTimer (30);
    // This leads to resized(), which dereferences the button, the links and the text editor, so it
    // must come after their creation.
    setSize (600, 450);

    if (onDesktop)
    {
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow);
        setAlwaysOnTop (true);
    }
}

PluginAboutBox::~PluginAboutBox()
{
    stopTimer();
    closeButton->removeListener (this);
    setLookAndFeel (nullptr);
}

juce::String PluginAboutBox::formatBuildDate (const char* compilerDate)
{
    // The compiler pads a one-digit day with a space: "Dec  7 2026".
    juce::StringArray parts;
    parts.addTokens (juce::String (compilerDate), " ", {});
    // The doubled space yields an empty token. Dropping it leaves three parts for one-digit and
    // two-digit days alike; text with any other count is returned unchanged.
    parts.removeEmptyStrings();

    if (parts.size() != 3)
        return compilerDate;

    return parts[0] + " " + juce::String (parts[1].getIntValue()).paddedLeft ('0', 2) + " " + parts[2];
}

juce::String PluginAboutBox::buildAboutText() const
{
    juce::String text;
    // __DATE__ is fixed when this source file is compiled, so a build that does not recompile it
    // keeps the earlier date.
    text << processor.getName() << " " << TRANS ("Version") << " " << processor.getPluginInfo().version << " ("
         << TRANS ("Built") << ": " << formatBuildDate (__DATE__) << ")" << " (64-bit)" << "\r\n";
    text << "\r\n" << "Copyright " << juce::Time::getCurrentTime().getYear() << " Brackvane. All rights reserved." << "\r\n\r\n";
    text << "Built with the JUCE framework." << "\r\n"
         << "Open Sans typeface by Steve Matteson, Apache License 2.0." << "\r\n"
         << "DejaVu Sans Mono typeface, Bitstream Vera licence.";
    return text;
}

void PluginAboutBox::reseedBlob (AboutBlob& blob, int width, int height)
{
    juce::Random random;
    random.setSeedRandomly();
    const auto w = (float) width, h = (float) height;

    // This is the lowest opacity that timerCallback() does not yet treat as faded out.
    blob.alpha = 0.02f;
    // With a size of 600 by 450, x starts between 0 and 240 and y between 180 and 360.
    blob.x = random.nextFloat() * 0.4f * w;
    blob.y = (random.nextFloat() * 0.4f + 0.4f) * h;
    blob.scale = random.nextFloat() * 1.5f;
    blob.angle = random.nextFloat();
    blob.dx = random.nextFloat() * 4.0f - 2.0f;
    blob.dy = random.nextFloat() * 4.0f - 2.0f;
    // The step lies between -0.05 and 0.02, so a new blob is likelier to shrink than to grow.
    blob.dscale = random.nextFloat() * 0.07f - 0.05f;
    blob.dangle = random.nextFloat() * 0.5f - 0.25f;
    blob.dalpha = random.nextFloat() * 0.015f;
}

void PluginAboutBox::resized()
{
    const int w = getWidth(), h = getHeight();
    closeButton->setTopLeftPosition (w - 8 - closeButton->getWidth(), 8);

    links[1]->setBounds (26, h - 35, 1000, 22);
    links[1]->changeWidthToFitText();
    links[0]->setBounds (26, h - 57, 1000, 22);
    links[0]->changeWidthToFitText();

    // At 600 by 450 this is 560 by 270 starting at y 120, so it ends at 390, just above the upper
    // link at 393.
    textEditor->setBounds (25, 120, w - 40, h - 180);
}

void PluginAboutBox::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    drawVerticalGradient (g, findColour (PluginLookAndFeel::backgroundTopColourId),
                          findColour (PluginLookAndFeel::backgroundBottomColourId), { 0, 0, w, h });

    if (auto* look = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        if (auto* logo = look->getLogo())
            logo->drawWithin (g, juce::Rectangle<float> (30.0f, 30.0f, (float) w, (float) juce::jmin (h, 60)),
                              juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, 1.0f);

    auto* holder = PluginLookAndFeelInstances::getInstance();
    if (holder == nullptr)
        return;

    const auto& shape = holder->icons->paths[0];

    for (int i = 3; --i >= 0;)
    {
        const auto& blob = blobs[(size_t) i];
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) juce::roundToInt (juce::jlimit (0.0f, 1.0f, blob.alpha) * 255.0f)));
        // The order matters: the turn about (140, -60) comes first, then the scaling from the
        // origin, then the move. With scale 0.5, x 100 and y 200, that pivot lands at (170, 170).
        g.fillPath (shape, juce::AffineTransform::rotation (blob.angle, 140.0f, -60.0f)
                               .scaled (blob.scale)
                               .translated (blob.x, blob.y));
    }
}

void PluginAboutBox::timerCallback()
{
    // repaint() only marks the component as dirty, so the painting that follows already uses the
    // values computed below.
    repaint();
    const int w = getWidth(), h = getHeight();

    for (int i = 3; --i >= 0;)
    {
        auto& blob = blobs[(size_t) i];
        blob.x += blob.dx;
        blob.y += blob.dy;

        blob.scale += blob.dscale;
        // The sign is forced, not flipped, so a scale still below 0.1 on the next tick keeps
        // growing. A freshly seeded scale can be as small as 0.
        if (blob.scale < 0.1f)
            blob.dscale = std::abs (blob.dscale);
        else if (blob.scale > 2.0f)
            blob.dscale = -std::abs (blob.dscale);

        blob.angle += blob.dangle;

        blob.alpha += blob.dalpha;
        // With a step of 0.012 the opacity climbs from 0.02 to 0.152 in 11 ticks, then turns and
        // falls until the blob is reseeded.
        if (blob.alpha > 0.15f)
        {
            blob.dalpha = -std::abs (blob.dalpha);
        }
        else if (blob.alpha < 0.02f)
        {
            blob.alpha = 0.0f;
            reseedBlob (blob, w, h);
        }

        if (blob.x < -150.0f || blob.x > (float) w + 150.0f || blob.y < -150.0f || blob.y > (float) h + 150.0f)
            reseedBlob (blob, w, h);
    }
}

void PluginAboutBox::buttonClicked (juce::Button* button)
{
    if (button == closeButton.get())
        delete this;
}

} // namespace brackvane::plugins
