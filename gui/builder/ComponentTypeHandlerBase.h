#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "CorvantGraphics.h"

#include <memory>
#include <vector>

namespace Morvex
{
class Controller;
}

namespace corvant
{

class GUIComponentBuilder;

/** Base of every type handler of the GUI description: one handler per element name, serving
    every component of that name in every opening of the editor.

    Carries what the handlers share: binding a component to a parameter by its `index` and
    `part` attributes (the resolved id is kept in the component's own properties and registered
    with the editor cache), the colour ids that attributes of the element can set, look-ups in
    the colour, font, image and look-and-feel registries, small parsers and the icon set.
    Message thread only.
*/
class ComponentTypeHandlerBase : public juce::ComponentBuilder::TypeHandler
{
public:
    /** The id that stands for no parameter. */
    static constexpr int unboundId = std::numeric_limits<int>::max();

    explicit ComponentTypeHandlerBase (const juce::Identifier& elementName);
    ~ComponentTypeHandlerBase() override;

    /** A parameter change for a component this handler bound; nothing unless overridden. */
    virtual void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value);

    /** Makes the bound part of the component refer to `value`; nothing unless overridden. */
    virtual void updateComponentValueSource (juce::Component* component, Morvex::Controller* controller, int parameterId, juce::Value& value);

    /** Connected-edge flags by case-insensitive substrings: "left" 1, "right" 2, "top" 4,
        "bottom" 8. */
    virtual int parseEdgeFlags (const juce::String& text);

    //==============================================================================
    /** Empty text: unbound. Digits only: that global id. Anything else: a parameter name the
        controller resolves (prototype instance for Sound and Bus). A `part` other than -1 moves
        a resolved id to that instance of its part; an instance the part does not have leaves
        it unbound. */
    int parseParameterIndex (const juce::String& text, int part);

    /** The node's `index` resolved with its `part` (default -1). */
    int getParameterIndex (const juce::ValueTree& node);

    /** Resolves one more binding attribute (`index2`, `indexVertical`, ...) with the node's
        `part`; a bound result is stored in the component's property of that name and
        registered. Unbound (and nothing changed) when the node lacks the attribute. */
    int bindIndexProperty (juce::Component& component, const juce::ValueTree& node, const juce::Identifier& attribute);

    /** Registers the component with this handler under the id in the editor cache; the unbound
        id registers nothing. */
    void registerParameterComponent (juce::Component& component, int parameterId);

    /** The component's `index` property, or the unbound id. */
    static int getComponentParameterIndex (const juce::Component& component);

    Morvex::Controller* getController() const;
    GUIComponentBuilder* getGUIComponentBuilder() const;

    //==============================================================================
    struct ColourIdEntry
    {
        int colourId;
        juce::String idName, displayName;
        juce::Identifier attribute;
    };

    /** Appends a colour id that the attribute of that name sets. */
    void addColourId (int colourId, const juce::String& idName, const juce::String& displayName, const juce::String& attribute);

    const std::vector<ColourIdEntry>& getColourIds() const noexcept { return colourIds; }

    /** Sets every colour id whose attribute the node has from the colour registry; an unknown
        colour name gives opaque white. Absent attributes leave the component's colour alone. */
    void applyColours (juce::Component& component, const juce::ValueTree& node);

    static juce::Colour getNamedColour (const juce::String& name, juce::Colour fallback);
    static const juce::Font& getNamedFont (const juce::String& name);
    static juce::Image getNamedImage (const juce::String& name);
    static juce::LookAndFeel* getNamedLookAndFeel (const juce::String& name);

    //==============================================================================
    /** "[linear|radial x1 y1 x2 y2] position colour position colour ...": linear from (0, 0) to
        (0, 1) when the kind is not given; unknown colour names give opaque cyan. */
    static juce::ColourGradient parseGradient (const juce::String& text);

    /** Justification flags by case-insensitive words: left / right / centred, plus justified;
        top / bottom / centred. */
    static juce::Justification parseJustification (const juce::String& text);

    /** An icon of the shared icon set with fill and stroke colours by name (unknown names give
        opaque black). */
    std::unique_ptr<juce::Drawable> createIconDrawable (const juce::String& iconName, const juce::String& fillColourName,
                                                        const juce::String& strokeColourName, juce::Rectangle<float> bounds,
                                                        float strokeThickness) const;

    const CorvantGraphics& getGraphics() const noexcept { return *graphics; }

private:
    std::vector<ColourIdEntry> colourIds;
    std::shared_ptr<CorvantGraphics> graphics;

    JUCE_DECLARE_NON_COPYABLE (ComponentTypeHandlerBase)
};

} // namespace corvant
