/*
 * Builds a framework drawable button and rebuilds its icons, style and indent from the node on
 * each update. The button step runs first, then applyIcons draws one icon per named state at the
 * button's current size. Derived handlers reuse applyIcons with shared colour attributes, and
 * choose for themselves whether to register the button colours.
 */
#include "DrawableButtonTypeHandler.h"

#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"

#include "utilities/DrawableButtonStyle.h"

namespace corvant
{

DrawableButtonTypeHandler::DrawableButtonTypeHandler()
    : DrawableButtonTypeHandler ("drawablebutton")
{
    addDrawableButtonColourIds();
}

// Registers no colours, so a derived handler that wants the button set calls
// addDrawableButtonColourIds itself.
DrawableButtonTypeHandler::DrawableButtonTypeHandler (const juce::Identifier& elementName)
    : ButtonTypeHandler (elementName)
{
}

void DrawableButtonTypeHandler::addDrawableButtonColourIds()
{
    addColourId (juce::DrawableButton::textColourId, "DrawableButton::textColourId", "Text Colour", "textColour");
    addColourId (juce::DrawableButton::textColourOnId, "DrawableButton::textColourOnId", "Text On Colour", "textColourOn");
    // These two ids belong to TextButton because the framework looks them up when a drawable
    // button's style paints a normal button background.
    addColourId (juce::TextButton::buttonColourId, "TextButton::buttonColourId", "Button Off Colour", "buttonOffColour");
    addColourId (juce::TextButton::buttonOnColourId, "TextButton::buttonOnColourId", "Button On Colour", "buttonOnColour");
    addColourId (juce::DrawableButton::backgroundColourId, "DrawableButton::backgroundColourId", "Background Colour", "backgroundColour");
    addColourId (juce::DrawableButton::backgroundOnColourId, "DrawableButton::backgroundOnColourId", "Background On Colour", "backgroundOnColour");
}

juce::Component* DrawableButtonTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageFitted);
    // Equals the fallback in applyIcons, which sets the indent again during the first update.
    button->setEdgeIndent (3);
    return addAndUpdate (std::move (button), node, parent);
}

void DrawableButtonTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    // Has to come before applyIcons, which reads the button's width and height to size the icons.
    ButtonTypeHandler::updateComponentFromState (component, node);

    if (auto* button = dynamic_cast<juce::DrawableButton*> (component))
        applyIcons (*button, node, nullptr, nullptr);
}

void DrawableButtonTypeHandler::applyIcons (juce::DrawableButton& button, const juce::ValueTree& node, const juce::Identifier* sharedFill,
                                            const juce::Identifier* sharedStroke)
{
    // One row per button state. The members are references, so the rows must name identifiers that
    // outlive the table, as the IDs constants do.
    struct Slot
    {
        const juce::Identifier& image;
        const juce::Identifier& fill;
        const juce::Identifier& stroke;
    };

    // In the button's order: normal, over, down, disabled, then the same while toggled on.
    const Slot slots[] = { { IDs::normalImage, IDs::normalImageFillColour, IDs::normalImageStrokeColour },
                           { IDs::overImage, IDs::overImageFillColour, IDs::overImageStrokeColour },
                           { IDs::downImage, IDs::downImageFillColour, IDs::downImageStrokeColour },
                           { IDs::disabledImage, IDs::disabledImageFillColour, IDs::disabledImageStrokeColour },
                           { IDs::normalImageOn, IDs::normalImageOnFillColour, IDs::normalImageOnStrokeColour },
                           { IDs::overImageOn, IDs::overImageOnFillColour, IDs::overImageOnStrokeColour },
                           { IDs::downImageOn, IDs::downImageOnFillColour, IDs::downImageOnStrokeColour },
                           { IDs::disabledImageOn, IDs::disabledImageOnFillColour, IDs::disabledImageOnStrokeColour } };

    const auto strokeWidth = (float) GeometricAttribute::readLength (node, IDs::imageStrokeWidth, 0.0);
    // The icon area starts at the button's own origin: a 40 by 24 button placed at x = 100 still
    // gives (0, 0, 40, 24).
    const juce::Rectangle<float> area (0.0f, 0.0f, (float) button.getWidth(), (float) button.getHeight());
    std::unique_ptr<juce::Drawable> icons[8];

    // A state without an image name stays null, and the button then falls back to another state's
    // image, such as the normal one. With sharedFill set, all eight icons read that one attribute
    // and the per-state fill colours are ignored; sharedStroke works the same way.
    for (int i = 0; i < 8; ++i)
    {
        const auto name = node.getProperty (slots[i].image).toString();

        if (name.isNotEmpty())
            icons[i] = createIconDrawable (name, node.getProperty (sharedFill != nullptr ? *sharedFill : slots[i].fill).toString(),
                                           node.getProperty (sharedStroke != nullptr ? *sharedStroke : slots[i].stroke).toString(), area,
                                           strokeWidth);
    }

    // The button makes its own copies, so the local icons may be destroyed when this method
    // returns.
    button.setImages (icons[0].get(), icons[1].get(), icons[2].get(), icons[3].get(), icons[4].get(), icons[5].get(), icons[6].get(),
                      icons[7].get());

    const auto style = brackvane_utilities::parseDrawableButtonStyle (node.getProperty (IDs::style).toString());

    if (style != button.getStyle())
        button.setButtonStyle (style);

    // The cast drops the fraction, so an indent of 3.7 becomes 3.
    button.setEdgeIndent ((int) GeometricAttribute::readLength (node, IDs::indent, 3.0));
}

} // namespace corvant
