/*
 * Turns the attribute texts of a description node into what components need: parameter ids,
 * colours, fonts, images, gradients and icons. A binding runs from the text through
 * parseParameterIndex to a property on the component and a registration in the editor cache, which
 * receives this handler along with the component. Controller and cache are reached through the
 * builder at the time of use; when either is absent, the binding steps that need it are skipped or
 * end in unboundId. The colour entries belong to one handler and have to be added before
 * applyColours can use them.
 */
#include "ComponentTypeHandlerBase.h"

#include "ColourManager.h"
#include "EditorCache.h"
#include "FontManager.h"
#include "GUIComponentBuilder.h"
#include "GUIPropertyIds.h"
#include "GeometricAttribute.h"
#include "ImageManager.h"
#include "LookAndFeelManager.h"

#include "controller/Controller.h"
#include "utilities/TextHelpers.h"

namespace corvant
{

// The shared pointer keeps the common icon set alive for as long as this handler exists.
ComponentTypeHandlerBase::ComponentTypeHandlerBase (const juce::Identifier& elementName)
    : juce::ComponentBuilder::TypeHandler (elementName),
      graphics (CorvantGraphics::getInstance())
{
}

ComponentTypeHandlerBase::~ComponentTypeHandlerBase() = default;

void ComponentTypeHandlerBase::updateComponentFromParameter (juce::Component*, Morvex::Controller*, int, float) {}

void ComponentTypeHandlerBase::updateComponentValueSource (juce::Component*, Morvex::Controller*, int, juce::Value&) {}

int ComponentTypeHandlerBase::parseEdgeFlags (const juce::String& text)
{
    // The values are separate bits, so they add without clashing: "top left" gives 4 + 1 = 5, in
    // whichever order the words come.
    return (text.containsIgnoreCase ("left") ? 1 : 0)
         + (text.containsIgnoreCase ("right") ? 2 : 0)
         + (text.containsIgnoreCase ("top") ? 4 : 0)
         + (text.containsIgnoreCase ("bottom") ? 8 : 0);
}

//==============================================================================
int ComponentTypeHandlerBase::parseParameterIndex (const juce::String& text, int part)
{
    if (text.isEmpty())
        return unboundId;

    // A numeric id is taken as it stands: it needs no controller, and `part` does not move it.
    if (text.containsOnly ("0123456789"))
    {
        // Digits beyond the int range name no parameter.
        const auto number = text.getLargeIntValue();
        // The highest id accepted is 2147483646, because 2147483647 is unboundId itself. The limit
        // of ten characters counts leading zeros too and turns away digit runs too long for the
        // 64-bit conversion.
        return text.length() <= 10 && number < unboundId ? (int) number : unboundId;
    }

    auto* controller = getController();

    if (controller == nullptr)
        return unboundId;

    const int id = controller->getParameterIndexForName (text);

    // With the default part of -1 the name keeps the instance the controller resolved it to.
    if (part == -1 || id == unboundId)
        return id;

    int catalogue = -1, instance = -1, index = unboundId;

    if (! controller->decodeParameterIndex (id, catalogue, instance, index))
        return unboundId;

    // The instance found by name is replaced by `part`, while catalogue and index stay. A name at
    // catalogue 2, instance 0, index 7 with part 3 asks for (2, 3, 7), and the id is accepted if
    // it decodes to that same triple.
    const int moved = controller->getParameterIndex (catalogue, part, index);

    // An instance the part does not have would land on another part's parameter.
    int movedCatalogue = -1, movedInstance = -1, movedIndex = unboundId;

    if (moved == unboundId || ! controller->decodeParameterIndex (moved, movedCatalogue, movedInstance, movedIndex)
        || movedCatalogue != catalogue || movedInstance != part || movedIndex != index)
    {
        juce::Logger::writeToLog ("GUI description: instance " + juce::String (part) + " of \"" + text
                                  + "\" does not exist; the element is left unbound");
        return unboundId;
    }

    return moved;
}

int ComponentTypeHandlerBase::getParameterIndex (const juce::ValueTree& node)
{
    // Going through toString lets the attribute be stored as a number or as text: 12 and "12"
    // resolve alike.
    return parseParameterIndex (node.getProperty (IDs::index).toString(), node.getProperty (IDs::part, -1));
}

int ComponentTypeHandlerBase::bindIndexProperty (juce::Component& component, const juce::ValueTree& node, const juce::Identifier& attribute)
{
    if (! node.hasProperty (attribute))
        return unboundId;

    const int id = parseParameterIndex (node.getProperty (attribute).toString(), node.getProperty (IDs::part, -1));

    if (id != unboundId)
    {
        // The id is kept under the attribute's own name, so one component can hold several
        // bindings beside its `index`.
        component.getProperties().set (attribute, id);
        registerParameterComponent (component, id);
    }

    return id;
}

void ComponentTypeHandlerBase::registerParameterComponent (juce::Component& component, int parameterId)
{
    if (parameterId == unboundId)
        return;

    // Without a builder or a cache the component keeps its stored id but is not registered for
    // updates.
    if (auto* builder = getGUIComponentBuilder())
        if (auto* cache = builder->getEditorCache())
            cache->registerComponent (&component, this, parameterId);
}

int ComponentTypeHandlerBase::getComponentParameterIndex (const juce::Component& component)
{
    // The fallback is unboundId and not 0, because 0 is an id that parseParameterIndex can return.
    return component.getProperties().getWithDefault (IDs::index, unboundId);
}

Morvex::Controller* ComponentTypeHandlerBase::getController() const
{
    auto* builder = getGUIComponentBuilder();
    return builder != nullptr ? builder->getController() : nullptr;
}

GUIComponentBuilder* ComponentTypeHandlerBase::getGUIComponentBuilder() const
{
    // The cast gives null for a builder of another class, so callers test the result before use.
    return dynamic_cast<GUIComponentBuilder*> (getBuilder());
}

//==============================================================================
void ComponentTypeHandlerBase::addColourId (int colourId, const juce::String& idName, const juce::String& displayName, const juce::String& attribute)
{
    colourIds.push_back ({ colourId, idName, displayName, juce::Identifier (attribute) });
}

void ComponentTypeHandlerBase::applyColours (juce::Component& component, const juce::ValueTree& node)
{
    // Entries apply in the order they were added, so when two attributes set the same colour id,
    // the later entry wins.
    for (auto& entry : colourIds)
        if (node.hasProperty (entry.attribute))
            component.setColour (entry.colourId, getNamedColour (node.getProperty (entry.attribute).toString(), juce::Colours::white));
}

juce::Colour ComponentTypeHandlerBase::getNamedColour (const juce::String& name, juce::Colour fallback)
{
    return ColourManager::getInstance()->getColour (name, fallback);
}

const juce::Font& ComponentTypeHandlerBase::getNamedFont (const juce::String& name)
{
    return FontManager::getInstance()->getFont (name);
}

juce::Image ComponentTypeHandlerBase::getNamedImage (const juce::String& name)
{
    return ImageManager::getInstance()->getImage (name);
}

juce::LookAndFeel* ComponentTypeHandlerBase::getNamedLookAndFeel (const juce::String& name)
{
    return LookAndFeelManager::getInstance()->getLookAndFeel (name);
}

//==============================================================================
juce::ColourGradient ComponentTypeHandlerBase::parseGradient (const juce::String& text)
{
    // Without a kind, the line runs from top to bottom of a unit square, and the list starts
    // directly with its colour stops.
    juce::ColourGradient gradient;
    gradient.point1 = { 0.0f, 0.0f };
    gradient.point2 = { 0.0f, 1.0f };
    gradient.isRadial = false;

    auto items = brackvane_utilities::tokenizeList (text);

    // Indexing a juce::StringArray past its end gives an empty string, so an empty text or a short
    // list can be read here without a length check.
    if (items[0] == "radial" || items[0] == "linear")
    {
        gradient.isRadial = items[0] == "radial";
        // Points outside the painted range, or not numbers, keep the vertical default.
        const auto at = [&items] (int i) { return items[i].getDoubleValue(); };
        using G = GeometricAttribute;

        // The four coordinates are taken together or not at all, so one value out of range leaves
        // both default points in place.
        if (G::isPosition (at (1)) && G::isPosition (at (2)) && G::isPosition (at (3)) && G::isPosition (at (4)))
        {
            gradient.point1 = { (float) at (1), (float) at (2) };
            gradient.point2 = { (float) at (3), (float) at (4) };
        }
        // Kind and coordinates are dropped even when the coordinates were refused, which leaves
        // the stops starting at item 0. "radial 0.5 0.5 1 0.5 0 red 1 blue" leaves "0 red 1 blue".
        items.removeRange (0, 5);
    }

    // Items are read in pairs. A position outside 0 to 1 drops its colour as well, and the next
    // pair still lines up. addColour inserts by position, so the stops need not be sorted.
    for (int i = 0; i < items.size(); i += 2)
        if (const auto position = items[i].getDoubleValue(); GeometricAttribute::isWithin (position, 0.0, 1.0))
            gradient.addColour (position, getNamedColour (items[i + 1], juce::Colour (0xff00ffff)));

    return gradient;
}

juce::Justification ComponentTypeHandlerBase::parseJustification (const juce::String& text)
{
    // The first match wins, so "left" beats "right" when both occur. Any other text, "centred"
    // included, falls through to the centre: "topRight" gives right and top, and an empty text
    // gives centred both ways.
    int flags = text.containsIgnoreCase ("left") ? juce::Justification::left
              : text.containsIgnoreCase ("right") ? juce::Justification::right
                                                   : juce::Justification::horizontallyCentred;

    flags |= text.containsIgnoreCase ("top") ? juce::Justification::top
           : text.containsIgnoreCase ("bottom") ? juce::Justification::bottom
                                                 : juce::Justification::verticallyCentred;

    // This flag is added to the horizontal one chosen above and does not replace it.
    if (text.containsIgnoreCase ("justified"))
        flags |= juce::Justification::horizontallyJustified;

    return flags;
}

std::unique_ptr<juce::Drawable> ComponentTypeHandlerBase::createIconDrawable (const juce::String& iconName, const juce::String& fillColourName,
                                                                              const juce::String& strokeColourName, juce::Rectangle<float> bounds,
                                                                              float strokeThickness) const
{
    const juce::FillType fill (getNamedColour (fillColourName, juce::Colour (0xff000000)));
    const juce::FillType stroke (getNamedColour (strokeColourName, juce::Colour (0xff000000)));
    return graphics->createIcon (iconName, fill, stroke, bounds, strokeThickness);
}

} // namespace corvant
