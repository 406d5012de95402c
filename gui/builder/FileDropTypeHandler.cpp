/*
 * Builds drop areas and turns a drop into a parameter change. The handler listens to the areas it
 * creates; filesDropped then finds the parameter bound to the area and sends the file's path text
 * through the controller.
 */
#include "FileDropTypeHandler.h"

#include "GUIComponentBuilder.h"
#include "GUIPropertyIds.h"
#include "controller/Controller.h"
#include "utilities/LibraryRegistry.h"
#include "utilities/PlaceholderPaths.h"

namespace corvant
{

FileDropTypeHandler::FileDropTypeHandler()
    : GroupTypeHandler ("filedrop")
{
}

juce::Component* FileDropTypeHandler::addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent)
{
    if (getController() == nullptr)
        return nullptr;

    auto drop = std::make_unique<FileDropComponent>();
    drop->addListener (this);
    return addAndUpdate (std::move (drop), node, parent);
}

void FileDropTypeHandler::updateComponentFromState (juce::Component* component, const juce::ValueTree& node)
{
    GroupTypeHandler::updateComponentFromState (component, node);

    auto* drop = dynamic_cast<FileDropComponent*> (component);

    if (drop == nullptr)
        return;

    const auto libraryText = node.getProperty (library).toString();
    const auto folder = brackvane_utilities::resolvePlaceholderFile (libraryText);
    // A library text that resolves to no file gives an empty target folder, not a path.
    drop->setTargetFolder (folder == juce::File() ? juce::String() : folder.getFullPathName());

    // Only bracketed text is looked up as a library name: "[private samples]" brings that
    // library's wildcard, while a plain path starts with none.
    auto wildcards = libraryText.startsWithChar ('[') ? brackvane_utilities::getLibraryWildcard (libraryText) : juce::String();

    // Presence decides, not content: an empty `fileTypes` still replaces the library's wildcard.
    if (node.hasProperty (fileTypes))
        wildcards = node.getProperty (fileTypes).toString();

    drop->setFileTypes (wildcards);
}

void FileDropTypeHandler::filesDropped (FileDropComponent* component, const juce::StringArray& files)
{
    auto* controller = getController();

    if (component == nullptr || controller == nullptr || files.isEmpty())
        return;

    // Absence is the unbound id: index 0 is a parameter like any other.
    const int id = getComponentParameterIndex (*component);

    if (id == unboundId)
        return;

    controller->beginParameterGesture (id);
    // The file travels as the parameter's text; the value sent with it is 0 for whichever file was
    // dropped.
    controller->setParameterText (id, files[0]);
    controller->setParameterValue (id, 0.0f);
    controller->endParameterGesture (id);
}

} // namespace corvant
