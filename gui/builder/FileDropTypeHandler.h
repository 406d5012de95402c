#pragma once

#include "GroupTypeHandler.h"
#include "gui/components/FileDropComponent.h"

namespace corvant
{

/** Handler of `filedrop`: a drop area over a library folder ("library", such as
    "[private samples]") taking the library's file types, or "fileTypes" when given. The first
    dropped file (its copy in the library) becomes the text of the parameter bound by "index",
    inside one gesture. Accepts the group's properties too. */
class FileDropTypeHandler : public GroupTypeHandler,
                            public FileDropComponent::Listener
{
public:
    FileDropTypeHandler();

    /** None without a controller. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** The drop area shows no parameter value. */
    void updateComponentFromParameter (juce::Component*, Morvex::Controller*, int, float) override {}

    void filesDropped (FileDropComponent* component, const juce::StringArray& files) override;

private:
    const juce::Identifier library { "library" }, fileTypes { "fileTypes" };
};

} // namespace corvant
