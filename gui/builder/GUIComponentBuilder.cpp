/*
 * Loads a GUI description, fills the shared registries from it and builds its frames. File and
 * embedded text both pass through XML parsing into useDescription, which replaces the tree and
 * calls parseTree; a failure goes to refuse and leaves the former tree in place. Loading builds no
 * components: buildFrames does that later, walking the `frames` section recursively. The
 * registries are singletons, so loading a description here replaces the colours, fonts and images
 * for every user of them in the process.
 */
#include "GUIComponentBuilder.h"

#include "ButtonTypeHandler.h"
#include "ColourManager.h"
#include "ComboBoxTypeHandler.h"
#include "ComponentTypeHandler.h"
#include "DrawableTypeHandler.h"
#include "EditorCache.h"
#include "FileTreeTypeHandler.h"
#include "FilteredFileTreeTypeHandler.h"
#include "FontManager.h"
#include "FrameTypeHandler.h"
#include "GeometricAttribute.h"
#include "GroupTypeHandler.h"
#include "ImageComponentTypeHandler.h"
#include "ImageManager.h"
#include "LabelTypeHandler.h"
#include "LookAndFeelManager.h"
#include "MPEKeyboardTypeHandler.h"
#include "MidiKeyboardTypeHandler.h"
#include "ScrollViewTypeHandler.h"
#include "SliderTypeHandler.h"
#include "TextButtonTypeHandler.h"
#include "ImageButtonTypeHandler.h"
#include "ShapeButtonTypeHandler.h"
#include "DrawableButtonTypeHandler.h"
#include "TextEditorTypeHandler.h"

#include "controller/Controller.h"
#include "gui/components/GUIHelpers.h"
#include "utilities/EmbeddedResources.h"
#include "utilities/TextHelpers.h"
#include "utilities/XmlText.h"
#include "utilities/platform/GuardedFileInputStream.h"
#include "utilities/platform/SpecialFolders.h"

#include <cstring>

namespace corvant
{

const juce::Identifier GUIComponentBuilder::internalIdProperty ("internalID");

namespace
{
    const juce::Identifier coloursSection ("colours"), fontsSection ("fonts"), imagesSection ("images"), framesSection ("frames");
    const juce::Identifier argbAttribute ("argb"), nameAttribute ("name"), defaultTypefaceAttribute ("defaultTypeface"),
                           typefaceAttribute ("typeface"), styleAttribute ("style"), sizeAttribute ("size"),
                           kerningAttribute ("kerning"), fileAttribute ("file");

}

GUIComponentBuilder::GUIComponentBuilder()
{
    // registerTypeHandler takes ownership, hence the bare new. A node finds its handler by element
    // name, so a name can be registered just once.
    registerTypeHandler (new ComponentTypeHandler ("component"));
    registerTypeHandler (new FrameTypeHandler());
    registerTypeHandler (new ScrollViewTypeHandler());
    registerTypeHandler (new ImageComponentTypeHandler());
    registerTypeHandler (new GroupTypeHandler());
    registerTypeHandler (new LabelTypeHandler());
    registerTypeHandler (new SliderTypeHandler());
    registerTypeHandler (new ButtonTypeHandler());
    registerTypeHandler (new TextButtonTypeHandler());
    registerTypeHandler (new ImageButtonTypeHandler());
    registerTypeHandler (new ShapeButtonTypeHandler());
    registerTypeHandler (new DrawableButtonTypeHandler());
    registerTypeHandler (new DrawableTypeHandler());
    registerTypeHandler (new ComboBoxTypeHandler());
    registerTypeHandler (new TextEditorTypeHandler());
    registerTypeHandler (new MidiKeyboardTypeHandler());
    registerTypeHandler (new MPEKeyboardTypeHandler());
    registerTypeHandler (new FileTreeTypeHandler());
    registerTypeHandler (new FilteredFileTreeTypeHandler());

    LookAndFeelManager::getInstance();
    ColourManager::getInstance();
}

GUIComponentBuilder::~GUIComponentBuilder() = default;

void GUIComponentBuilder::loadDescription (Morvex::Controller* newController, EditorCache* cache)
{
    // Both pointers are stored before the early returns, so the getters and buildFrames have them
    // even when no description gets loaded.
    controller = newController;
    editorCache = cache;

    if (controller == nullptr)
        return;

    const auto name = controller->getGuiDescriptionName();

    if (name.isEmpty())
        return;

    const auto file = brackvane_utilities::SpecialFolders::moduleFolder().getChildFile (name);

    if (file.existsAsFile())
    {
        // Set before the attempt and kept if it fails, so a later reloadDescription tries the same
        // file again.
        descriptionFile = file;
        reloadDescription();
        return;
    }

    const auto resourceName = brackvane_utilities::makeSafeIdentifier (name);
    int size = 0;
    const char* data = brackvane_utilities::lookUpEmbeddedResource (resourceName.toRawUTF8(), size);

    // An empty resource is treated like a missing one, before any parsing.
    if (data == nullptr || data[0] == 0)
    {
        refuse (resourceName, "no embedded description of that name");
        return;
    }

    // Stops at the first zero byte but never reads past size: a resource of 100 bytes with a zero
    // at offset 80 gives 80 bytes of text, and one without a zero gives all 100.
    const auto length = ::strnlen (data, (size_t) size);
    useDescriptionText (juce::String::fromUTF8 (data, (int) length), "embedded " + resourceName);
}

bool GUIComponentBuilder::reloadDescription()
{
    juce::String error;
    std::unique_ptr<juce::XmlElement> root;

    if (auto stream = brackvane_utilities::GuardedFileInputStream::open (descriptionFile, maxDescriptionFileBytes, &error))
        root = brackvane_utilities::parseXmlText (stream->readEntireStreamAsString(), false,
                                                  brackvane_utilities::defaultMaxXmlDepth, &error);

    // Two failures meet here: a file that would not open and text that would not parse both leave
    // root null. The fixed text is used when neither step gave a reason.
    if (root == nullptr)
    {
        refuse (descriptionFile.getFullPathName(), error.isNotEmpty() ? error : "the file can't be read");
        return false;
    }

    useDescription (*root);
    return true;
}

bool GUIComponentBuilder::useDescriptionFile (const juce::File& file)
{
    // reloadDescription reads the path from the member, so the new file has to be in place before
    // the call. On failure the old path comes back, and the tree and registries were never
    // touched; loadError alone keeps the reason for the failed attempt.
    const auto previous = descriptionFile;
    descriptionFile = file;

    if (reloadDescription())
        return true;

    descriptionFile = previous;
    return false;
}

bool GUIComponentBuilder::useDescriptionText (const juce::String& text, const juce::String& source)
{
    juce::String error;
    auto root = brackvane_utilities::parseXmlText (text, false, brackvane_utilities::defaultMaxXmlDepth, &error);

    if (root == nullptr)
    {
        refuse (source, error);
        return false;
    }

    useDescription (*root);
    return true;
}

// Reached only with a parsed document, so the registries are never emptied without a replacement
// at hand. The tree must be assigned before parseTree, which reads it from the member.
void GUIComponentBuilder::useDescription (const juce::XmlElement& root)
{
    loadError = {};
    description = juce::ValueTree::fromXml (root);
    parseTree();
}

void GUIComponentBuilder::refuse (const juce::String& source, const juce::String& reason)
{
    loadError = reason;
    juce::Logger::writeToLog ("GUI description " + source + " not loaded: " + reason);
}

void GUIComponentBuilder::parseTree()
{
    ColourManager::getInstance()->clear();
    FontManager::getInstance()->clear();
    ImageManager::getInstance()->clear();
    // Follows the clearing of ImageManager because it frees just those images that nothing but the
    // cache still holds.
    juce::ImageCache::releaseUnusedImages();

    if (editorCache != nullptr)
        editorCache->clearComponents();

    // A missing section comes back as an invalid tree, which has no children and no properties, so
    // its parser simply adds nothing.
    parseColours (description.getChildWithName (coloursSection));
    parseFonts (description.getChildWithName (fontsSection));
    parseImages (description.getChildWithName (imagesSection));
}

void GUIComponentBuilder::parseColours (const juce::ValueTree& node)
{
    for (const auto& child : node)
        parseColour (child);
}

void GUIComponentBuilder::parseColour (const juce::ValueTree& node)
{
    // The element name of the child is not checked: whatever stands inside `colours` is taken as a
    // colour. A missing attribute arrives here as empty text.
    ColourManager::getInstance()->addColour (node.getProperty (nameAttribute).toString(),
                                             parseHexColour (node.getProperty (argbAttribute).toString()));
}

void GUIComponentBuilder::parseFonts (const juce::ValueTree& node)
{
    // Without this attribute the default typeface stays as it is, even if an earlier description
    // set it, because the default look-and-feel is shared and outlives a reload.
    const auto defaultTypeface = node.getProperty (defaultTypefaceAttribute).toString();

    // The framework drops its cached default typeface only when the name changes. A face the
    // module carries is handed over itself: the system does not know it by name.
    if (defaultTypeface.isNotEmpty())
    {
        auto& look = juce::LookAndFeel::getDefaultLookAndFeel();

        if (auto embedded = FontManager::findEmbeddedTypeface (defaultTypeface, {}))
            look.setDefaultSansSerifTypeface (embedded);
        else
            look.setDefaultSansSerifTypefaceName (defaultTypeface);
    }

    auto* fonts = FontManager::getInstance();

    for (const auto& child : node)
    {
        // Both numbers stay double until they are checked, so a huge value is refused before it
        // could be narrowed to float. A missing attribute counts as 0, which passes.
        const double kerning = child.getProperty (kerningAttribute, 0.0);
        const double size = child.getProperty (sizeAttribute, 0.0);
        const auto name = child.getProperty (nameAttribute).toString();

        // The limits themselves are allowed: size 1024 passes and 1500 is refused, as is a kerning
        // of 1.5. A refused font is logged and skipped, and the ones after it are still added.
        if (! GeometricAttribute::isWithin (size, 0.0, GeometricAttribute::maxFontHeight)
            || ! GeometricAttribute::isWithin (kerning, -GeometricAttribute::maxKerning, GeometricAttribute::maxKerning))
        {
            juce::Logger::writeToLog ("GUI description: font \"" + name + "\" of size " + child.getProperty (sizeAttribute).toString()
                                      + " and kerning " + child.getProperty (kerningAttribute).toString() + " refused");
            continue;
        }

        fonts->addFont (name, child.getProperty (typefaceAttribute).toString(), child.getProperty (styleAttribute).toString(),
                        (float) size, (float) kerning);
    }
}

void GUIComponentBuilder::parseImages (const juce::ValueTree& node)
{
    auto* images = ImageManager::getInstance();

    for (const auto& child : node)
        images->addImage (child.getProperty (nameAttribute).toString(), child.getProperty (fileAttribute).toString());
}

void GUIComponentBuilder::buildChildComponents (juce::Component& parent, const juce::ValueTree& node)
{
    if (editorCache == nullptr)
        return;

    for (const auto& child : node)
    {
        // The base class's current tree follows the node being built, so it is right while the
        // handler runs. The recursion below moves it on to descendants and does not put it back.
        state = child;

        auto* handler = getHandlerForState (child);

        if (handler == nullptr)
            continue;

        // Created without a parent; the component is attached further down, once its ID and number
        // are set.
        auto* component = handler->addNewComponentFromState (child, nullptr);

        if (component == nullptr)
            continue;

        component->setComponentID (child.getProperty (idProperty).toString());

        // The layout editor pairs nodes and components by this number.
        if (child.hasProperty (internalIdProperty))
            component->getProperties().set (internalIdProperty, child.getProperty (internalIdProperty));

        // Unlike addAndMakeVisible, this leaves the visibility as the handler set it. Later
        // siblings are added in front of earlier ones, so node order is also stacking order.
        parent.addChildComponent (component);
        // The handler ran while the component had no parent, so a look-and-feel inherited from the
        // parent can be picked up only now.
        component->sendLookAndFeelChange();
        buildChildComponents (*component, child);
        // Comes after the recursion, so descendants are handed over first: a frame holding a label
        // and a group with one slider gives label, slider, group, frame.
        editorCache->addComponent (component);
    }
}

void GUIComponentBuilder::buildFrames()
{
    // The editor cache is itself the parent component of the top-level frames.
    if (editorCache != nullptr)
        buildChildComponents (*editorCache, description.getChildWithName (framesSection));
}

} // namespace corvant
