#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace corvant
{

/** The process-wide look-and-feels of the editor, by name ("CorvantLookAndFeel",
    "Vantor2LookAndFeel", "VrekLookAndFeel"). The registry owns them.

    Created on first use under a creation lock (a request from inside its own construction gets
    none) and deleted when the GUI framework shuts down. Used on the message thread only.
*/
class LookAndFeelManager : public juce::DeletedAtShutdown
{
public:
    LookAndFeelManager() = default;
    ~LookAndFeelManager() override;

    /** Takes the look-and-feel under the name unless the name is taken; a look-and-feel given
        for a taken name is deleted. Returns the one registered under the name. */
    juce::LookAndFeel* registerLookAndFeel (const juce::String& name, std::unique_ptr<juce::LookAndFeel> lookAndFeel);

    /** registerLookAndFeel, then makes the one registered under the name the desktop's default
        and tells every top-level component, last first, that its look-and-feel changed. */
    juce::LookAndFeel* registerAndMakeDefault (const juce::String& name, std::unique_ptr<juce::LookAndFeel> lookAndFeel);

    /** The look-and-feel registered under the name (exact text), or null. */
    juce::LookAndFeel* getLookAndFeel (const juce::String& name) const;

    JUCE_DECLARE_SINGLETON (LookAndFeelManager, false)

private:
    std::map<juce::String, std::unique_ptr<juce::LookAndFeel>> lookAndFeels;

    JUCE_DECLARE_NON_COPYABLE (LookAndFeelManager)
};

} // namespace corvant
