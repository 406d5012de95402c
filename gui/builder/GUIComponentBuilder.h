#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Morvex
{
class Controller;
}

class EditorCache;

namespace corvant
{

/** Turns the GUI description (a `juce-ui` XML document) into live components.

    One builder per plug-in instance, owned by its editor cache: it loads the description once
    (the file beside the module named by the controller, else the embedded resource of that
    name), fills the process-wide colour, font and image registries from it, and builds the
    component trees of its `frames` at every opening of the editor, one type handler per element
    name. The handlers are owned and deleted last registered first. Message thread only.
*/
class GUIComponentBuilder : public juce::ComponentBuilder
{
public:
    /** Registers the base handlers and makes sure the look-and-feel and colour registries exist. */
    GUIComponentBuilder();
    ~GUIComponentBuilder() override;

    /** The number a node and the component built from it share (copied at building when the
        node has one); -1 or absent: not editable in the layout editor. */
    static const juce::Identifier internalIdProperty;

    /** The largest description file read. */
    static constexpr juce::int64 maxDescriptionFileBytes = 16 * 1024 * 1024;

    /** The description file beside the module in use; empty while the embedded one is used. */
    virtual juce::File getDescriptionFile() const { return descriptionFile; }

    /** Records the controller and the cache and loads the description: the file of the
        controller's description name beside the module when there is one (no fallback when it
        does not parse), else the embedded resource of that name made safe. A description that
        can't be read or parsed loads nothing and logs why. */
    virtual void loadDescription (Morvex::Controller* controller, EditorCache* cache);

    /** Loads the description from that file from now on; false (nothing changed) when it can't
        be parsed. */
    virtual bool useDescriptionFile (const juce::File& file);

    /** Reads the description file again; false (nothing changed) when it can't be parsed. */
    virtual bool reloadDescription();

    /** Empties the colour, font and image registries and the editor cache, then refills the
        registries from the description. */
    virtual void parseTree();

    virtual void parseColours (const juce::ValueTree& node);
    virtual void parseColour (const juce::ValueTree& node);
    virtual void parseFonts (const juce::ValueTree& node);
    virtual void parseImages (const juce::ValueTree& node);

    /** Builds every child of `node` into `parent`, depth first, handing each component to the
        editor cache after its descendants. Elements without a handler, or whose handler makes
        nothing, are left out with everything below them. Builds nothing without an editor
        cache, which would own the components. */
    virtual void buildChildComponents (juce::Component& parent, const juce::ValueTree& node);

    virtual Morvex::Controller* getController() const { return controller; }
    virtual EditorCache* getEditorCache() const { return editorCache; }

    /** The frames built into the editor cache, without its sizing. */
    void buildFrames();

    /** The whole description as last loaded; invalid when none is. */
    const juce::ValueTree& getDescription() const noexcept { return description; }

    /** Why the last load failed; empty after a successful one. */
    const juce::String& getLoadError() const noexcept { return loadError; }

private:
    bool useDescriptionText (const juce::String& text, const juce::String& source);
    void useDescription (const juce::XmlElement& root);
    void refuse (const juce::String& source, const juce::String& reason);

    juce::File descriptionFile;
    juce::ValueTree description;
    Morvex::Controller* controller = nullptr;
    EditorCache* editorCache = nullptr;
    juce::String loadError;

    JUCE_DECLARE_NON_COPYABLE (GUIComponentBuilder)
};

} // namespace corvant
