#pragma once

#include "ComponentTypeHandler.h"
#include "content/downloads/DownloadManagerWrapper.h"

namespace corvant
{

/** Handler of `downloadmanager`: the content download manager over the editor, created hidden
    (it may run a silent update check). Its bound parameter ("index") opens it when set to 0.5
    or more, and follows it: 1 while it shows, 0 once hidden, each written with a gesture. */
class DownloadManagerTypeHandler : public ComponentTypeHandler,
                                   public DownloadManagerWrapper::Listener
{
public:
    DownloadManagerTypeHandler();

    /** A wrapper with the plug-in's identifier and version from the controller. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;

    /** The common properties; the wrapper's visibility stays its own (it shows itself). */
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

    /** Opens the manager visibly once the bound parameter reaches 0.5; lower values change
        nothing (the manager hides itself). */
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId, float value) override;

    void updateComponentValueSource (juce::Component*, Morvex::Controller*, int, juce::Value&) override {}

    void downloadManagerVisibilityChanged (DownloadManagerWrapper& wrapper) override;
};

} // namespace corvant
