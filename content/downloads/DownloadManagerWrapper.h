#pragma once

#include "DownloadManager.h"

namespace corvant
{

/** The content download manager inside the plug-in editor: a dark veil over the editor with the
    600 x 400 manager in its middle, and the manager's look-and-feel.

    The first wrappers of a process run a silent update check: the manager starts hidden and
    the wrapper shows itself only when the user has to sign in or an update is available;
    otherwise the manager is closed again unnoticed. On demand (`show (false)`) it opens
    visibly until its Close button. Only products whose ids begin with the plug-in's identifier
    are listed, and the running plug-in is recorded as downloaded at its own version. The
    status is worked out without ever blocking the message thread. Message thread.
*/
class DownloadManagerWrapper : public juce::Component,
                               public juce::LookAndFeel_V3,
                               public brackvane_utilities::DownloadManager::LookAndFeelMethods,
                               public juce::Timer
{
public:
    class Listener
    {
    public:
        /** Called right after the wrapper was shown or hidden. */
        virtual void downloadManagerVisibilityChanged (DownloadManagerWrapper& wrapper) = 0;
        virtual ~Listener() = default;
    };

    DownloadManagerWrapper (Listener* listener, const juce::String& productIdentifier, const juce::String& pluginVersion);
    ~DownloadManagerWrapper() override;

    /** Opens the manager, visibly or for a silent check; nothing while one is open. */
    void show (bool checkOnly);

    brackvane_utilities::DownloadManager* getManager() const noexcept { return manager.get(); }
    bool isCheckOnly() const noexcept { return checkOnly; }

    /** Whether any wrapper of this process was painted; after that, new wrappers run no check. */
    static bool hasBeenPainted();
    static void resetHasBeenPaintedForTests();

    /** The shared download settings file. */
    static juce::File downloadSettingsFile();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void setUpDownloadsListBox (juce::Component& listBox) override;
    void setUpDownloadButton (juce::TextButton& button, const juce::ValueTree& product) override;
    void setUpIgnoreButton (juce::TextButton& button, const juce::ValueTree& product) override;
    void drawDownloadsListRow (juce::Component& listBox, const juce::ValueTree& products, int productIndex,
                               juce::Graphics& g, int width, int height, bool isSelected) override;

private:
    using Status = brackvane_utilities::DownloadManager::Status;

    void downloadManagerStateChanged();
    void reactToStatus (Status status);
    void setShown (bool shouldBeVisible);
    void closeLater();

    Listener* listener;
    std::unique_ptr<brackvane_utilities::DownloadManager> manager;
    const juce::String productIdentifier;
    const juce::String pluginVersion;
    bool checkOnly = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManagerWrapper)
};

} // namespace corvant
