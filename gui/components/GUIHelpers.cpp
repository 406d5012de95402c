/*
 * Supplies the shared helpers for colours, fonts, paths, time stamps and XML saving. The colour
 * functions build on one another: the component's state gives a factor, the look-up finds a base
 * colour, and the finders combine the two. Fonts follow a similar chain, from the nearest marked
 * editor's look-and-feel to the component's own font property. Apart from a few function-local or
 * shared objects nothing is kept between calls, so a state or colour change shows the next time a
 * caller asks.
 */
#include "GUIHelpers.h"

#include "gui/builder/GUIPropertyIds.h"
#include "utilities/FontAwesome.h"
#include "utilities/platform/AtomicFileWriter.h"

#include <cmath>

namespace corvant
{

const juce::Identifier& getPluginEditorIdentifier()
{
    static const juce::Identifier pluginEditor ("pluginEditor");
    return pluginEditor;
}

//==============================================================================
namespace
{
    // Goes through all mouse sources, so a finger on a touch screen counts like a mouse button.
    // The component under the source must be this very one: a press on a child does not make its
    // parent pressed.
    bool isPressed (const juce::Component& component)
    {
        for (auto& source : juce::Desktop::getInstance().getMouseSources())
            if (source.getComponentUnderMouse() == &component && source.isDragging())
                return true;

        return false;
    }
}

ComponentState getComponentState (const juce::Component* component)
{
    if (component == nullptr)
        return ComponentState::normal;

    if (! component->isEnabled())
        return ComponentState::disabled;

    // Tested before hovering, because a pressed component normally has the mouse over it as well
    // and would otherwise be reported as hovered.
    if (isPressed (*component))
        return ComponentState::pressed;

    return component->isMouseOver (false) ? ComponentState::hovered : ComponentState::normal;
}

float getStateAlphaFactor (ComponentState state) noexcept
{
    // Without a default label the compiler can warn when a new state is not handled here. The
    // normal state breaks out to the return below.
    switch (state)
    {
        case ComponentState::disabled: return 0.5f;
        case ComponentState::pressed:  return 1.0f;
        case ComponentState::hovered:  return 0.9f;
        case ComponentState::normal:   break;
    }

    return 0.8f;
}

float getStateBrightnessFactor (ComponentState state) noexcept
{
    switch (state)
    {
        case ComponentState::disabled: return 0.5f;
        case ComponentState::pressed:  return 1.2f;
        case ComponentState::hovered:  return 1.1f;
        case ComponentState::normal:   break;
    }

    return 1.0f;
}

juce::Colour multiplyAlpha (juce::Colour colour, float factor)
{
    // Alpha 255 times 0.5 is 127.5 and becomes 128; alpha 5 gives 2.5 and becomes 2. The limit is
    // applied before the cast, as a factor of 1.2 would take 255 to 306, which does not fit in
    // eight bits.
    const float alpha = std::nearbyint ((float) colour.getAlpha() * factor);
    return colour.withAlpha ((juce::uint8) juce::jlimit (0.0f, 255.0f, alpha));
}

juce::Colour applyComponentStateAlpha (ComponentState state, juce::Colour colour)
{
    return multiplyAlpha (colour, getStateAlphaFactor (state));
}

juce::Colour applyComponentStateAlpha (const juce::Component* component, juce::Colour colour)
{
    return applyComponentStateAlpha (getComponentState (component), colour);
}

juce::Colour applyComponentStateBrightness (ComponentState state, juce::Colour colour)
{
    return colour.withMultipliedBrightness (getStateBrightnessFactor (state));
}

juce::Colour applyComponentStateBrightness (const juce::Component* component, juce::Colour colour)
{
    return applyComponentStateBrightness (getComponentState (component), colour);
}

//==============================================================================
juce::Colour lookUpComponentColour (const juce::Component* component, int colourId)
{
    if (component != nullptr && component->isColourSpecified (colourId))
        return component->findColour (colourId);

    // The nearest look-and-feel set on the component or a parent, else the default one.
    auto& lookAndFeel = component != nullptr ? component->getLookAndFeel() : juce::LookAndFeel::getDefaultLookAndFeel();

    // Asking a look-and-feel for an id it lacks triggers a JUCE assertion and yields black, so its
    // own table is checked before the default one is used.
    return lookAndFeel.isColourSpecified (colourId) ? lookAndFeel.findColour (colourId)
                                                    : juce::LookAndFeel::getDefaultLookAndFeel().findColour (colourId);
}

juce::Colour findColourForComponent (const juce::Component* component, int colourId)
{
    return applyComponentStateAlpha (component, lookUpComponentColour (component, colourId));
}

// The state acts twice here: an opaque colour on a disabled label drops to alpha 128 and also to
// half its brightness.
juce::Colour findLabelTextColour (const juce::Component* component, juce::Colour)
{
    return applyComponentStateBrightness (component, findColourForComponent (component, juce::Label::textColourId));
}

juce::Colour parseHexColour (const juce::String& text)
{
    // Digits are gathered from anywhere in the text. "0xff102030" leaves the nine digits
    // 0ff102030, and keeping the last eight drops the leading 0. A text with six digits, such as
    // "102030", has alpha 0, so callers need to write the alpha out.
    auto digits = text.retainCharacters ("0123456789abcdefABCDEF");

    if (digits.length() > 8)
        digits = digits.getLastCharacters (8);

    return juce::Colour ((juce::uint32) digits.getHexValue32());
}

juce::Colour getHexColourProperty (const juce::NamedValueSet& properties, const juce::Identifier& name, juce::Colour fallback)
{
    // The fallback stands in for a missing property alone; one that exists but holds no
    // hexadecimal digit reads as transparent black.
    if (const auto* value = properties.getVarPointer (name))
        return parseHexColour (value->toString());

    return fallback;
}

//==============================================================================
namespace
{
    // The search starts at the component itself, so the editor's root finds itself, and with
    // nested marks the nearest one wins.
    const juce::Component* findPluginEditor (const juce::Component* component)
    {
        for (auto* c = component; c != nullptr; c = c->getParentComponent())
            if (c->getProperties().contains (getPluginEditorIdentifier()))
                return c;

        return nullptr;
    }

    juce::Font lookAndFeelFont (juce::LookAndFeel& lookAndFeel, float height)
    {
        // The 14 serves only to ask for a typeface; the wanted height is set afterwards. A
        // look-and-feel that returns none leads to the default typeface.
        if (auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (14.0f)))
            return juce::Font (typeface).withHeight (height);

        return juce::Font (height);
    }
}

juce::Font getComponentFont (const juce::Component* component, float height)
{
    if (auto* editor = findPluginEditor (component))
    {
        auto& lookAndFeel = editor->getLookAndFeel();
        return applyFontProperty (component, lookAndFeelFont (lookAndFeel, height), &lookAndFeel);
    }

    return applyFontProperty (component, makeDefaultFont (height), nullptr);
}

juce::Font applyFontProperty (const juce::Component* component, const juce::Font& font, juce::LookAndFeel* lookAndFeel)
{
    if (component == nullptr)
        return font;

    const auto* property = component->getProperties().getVarPointer (IDs::font);

    if (property == nullptr)
        return font;

    const auto text = property->toString();
    // getFloatValue reads a leading number and gives 0 when there is none: "18" is taken as a
    // height, while "Arial; 14.0 Bold" goes on to fromString. Without a look-and-feel both go
    // there.
    const float height = text.getFloatValue();

    if (height > 0.0f && std::isfinite (height) && lookAndFeel != nullptr)
        return lookAndFeelFont (*lookAndFeel, height);

    return juce::Font::fromString (text);
}

juce::Font makeDefaultFont (float height)
{
    return juce::Font (height);
}

juce::Font makeBoldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

juce::Font makeDefaultSizeFont()
{
    return makeDefaultFont (14.0f);
}

juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height)
{
    return juce::Font (typefaceName, style, height);
}

//==============================================================================
juce::Path getFontAwesomeIconPath (int codePoint)
{
    // The pointer shares one icon object with its other holders. If nobody else holds it, it is
    // created for this call and destroyed at its end, so code that draws many icons gains by
    // keeping its own pointer.
    const juce::SharedResourcePointer<brackvane_utilities::FontAwesome> icons;
    return icons->getGlyphOutline (codePoint);
}

namespace
{
    juce::Point<float> onEllipse (float cx, float cy, float rx, float ry, float angle)
    {
        // Angle 0 gives the top point (cx, cy - ry) and a quarter turn gives (cx + rx, cy), the
        // same convention as JUCE's arcs.
        return { cx + rx * std::sin (angle), cy - ry * std::cos (angle) };
    }
}

juce::Path createRoundedArcPath (float x, float y, float w, float h, float angle1, float angle2, float thickness)
{
    constexpr float pi = juce::MathConstants<float>::pi;

    // The caps below are built for a clockwise band, so the smaller angle has to come first.
    if (angle1 > angle2)
        std::swap (angle1, angle2);

    const float cx = x + w * 0.5f, cy = y + h * 0.5f;
    // The caps sit on the middle line of the band: for a width of 100 and a thickness of 10 the
    // outer radius is 50, the inner 40, the middle 45 and the cap radius 5. The thickness must
    // stay below half the smaller side, or the inner arc has no size.
    const float bandRx = w * 0.5f - thickness * 0.5f, bandRy = h * 0.5f - thickness * 0.5f;
    const float capRadius = thickness * 0.5f;

    juce::Path path;
    // On a nearly full circle the two caps overlap; with even-odd filling the overlap would become
    // a hole.
    path.setUsingNonZeroWinding (true);
    path.addArc (x, y, w, h, angle1, angle2, true);

    const auto endCap = onEllipse (cx, cy, bandRx, bandRy, angle2);
    // One continuous outline is traced: outer arc forwards, this cap from the outer to the inner
    // edge, inner arc backwards, then the start cap from the inner edge out again. The false
    // arguments join each piece to the one before.
    path.addCentredArc (endCap.x, endCap.y, capRadius, capRadius, 0.0f, angle2, angle2 + pi, false);

    path.addArc (x + thickness, y + thickness, w - 2.0f * thickness, h - 2.0f * thickness, angle2, angle1, false);

    const auto startCap = onEllipse (cx, cy, bandRx, bandRy, angle1);
    path.addCentredArc (startCap.x, startCap.y, capRadius, capRadius, 0.0f, angle1 - pi, angle1, false);

    path.closeSubPath();
    return path;
}

void drawValueArc (juce::Graphics& g, juce::Rectangle<float> bounds, float dotSize, float outlineWidth, float startAngle,
                   float endAngle, float proportion, juce::Colour outlineColour, juce::Colour fillColour)
{
    // From -2.4 to 2.4 radians, a proportion of 0.75 gives -2.4 + 4.8 x 0.75 = 1.2.
    const float angle = startAngle + (endAngle - startAngle) * juce::jlimit (0.0f, 1.0f, proportion);
    const auto centre = bounds.getCentre();

    juce::Path dot;
    dot.addEllipse (centre.x - dotSize * 0.5f, bounds.getY(), dotSize, dotSize);
    // The dot is built at twelve o'clock and then turned, so it moves on a circle even when the
    // bounds are not square.
    dot.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));

    g.setColour (fillColour);
    g.fillPath (dot);

    if (outlineWidth > 0.0f)
    {
        g.setColour (outlineColour);
        g.strokePath (dot, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

float chooseAxisStep (float lengthPixels, juce::Range<float> range, float minimumStepPixels)
{
    const float span = range.getLength();

    // Catches an empty range before the division; a NaN or infinite span is caught by the second
    // test.
    if (! (span != 0.0f) || ! std::isfinite (span))
        return minimumStepPixels;

    const float pixelsPerUnit = lengthPixels / span;

    // Divisors run from large to small, so the first hit is the smallest step that is wide enough.
    // With 400 pixels over a span of 2 and a minimum of 30, one unit is 200 pixels: 200 / 10 = 20
    // is too narrow, 200 / 5 = 40 is returned.
    for (const float divisor : { 1000.0f, 500.0f, 250.0f, 200.0f, 100.0f, 50.0f, 25.0f, 20.0f, 10.0f, 5.0f, 4.0f, 2.0f, 1.0f })
        if (pixelsPerUnit / divisor >= minimumStepPixels)
            return pixelsPerUnit / divisor;

    return minimumStepPixels;
}

//==============================================================================
juce::String formatTimestamp (juce::Time time)
{
    // Zero-padded fields from year down to second make names sort by time as plain text, clock
    // changes aside.
    return time.formatted ("%Y%m%d-%H%M%S");
}

juce::String getTimestampString()
{
    return formatTimestamp (juce::Time::getCurrentTime());
}

//==============================================================================
bool writeValueTreeAsXmlFile (const juce::File& target, const juce::ValueTree& tree, const juce::XmlElement::TextFormat& format)
{
    const auto xml = tree.createXml();

    // An invalid tree makes no XML, and leaving here keeps the target as it was.
    if (xml == nullptr)
        return false;

    // The text is UTF-8 and its size counts bytes, not characters. It is held in a local so that
    // the pointer stays valid during the write.
    const auto text = xml->toString (format).toStdString();
    return brackvane_utilities::AtomicFileWriter::replaceFile (target, text.data(), text.size()).wasOk();
}

} // namespace corvant
