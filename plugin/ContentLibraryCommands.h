#pragma once

#include "content/installer/SharedContentInstaller.h"
#include "plugin/ContentDialogs.h"
#include "utilities/platform/ElevatedFolderAccess.h"

#include <memory>

namespace Morvex
{

class CorvantController;

/** The controller's content commands: when the content installer may exist (the public content
    folders writable, or made so after the user agreed), picking a pack to install, cancelling,
    and choosing or resetting the folders of the six user-facing libraries.

    Owned by the controller; message thread. The installer itself is the process's shared one:
    this holds a membership of it, whose callbacks show the progress in "Global Content Install
    in Progress" and refresh what depends on the libraries once content has arrived.
*/
class ContentLibraryCommands
{
public:
    explicit ContentLibraryCommands (CorvantController& controller);
    ~ContentLibraryCommands();

    ContentLibraryCommands (const ContentLibraryCommands&) = delete;
    ContentLibraryCommands& operator= (const ContentLibraryCommands&) = delete;

    // Global command rows.
    static constexpr int firstSelectRow = 245, firstClearRow = 284, numLibraries = 6;
    static constexpr int firstPathRow = 11, firstRefreshRow = 251;
    static constexpr int selectContentFileRow = 279, installInProgressRow = 280, cancelContentInstallRow = 281;

    /** Creates the installer when there is none and no consent box is open: at once when the
        folders can be written, else after asking the user. */
    void initializeContentInstaller();

    /** The product names content packs must begin with: the plug-in's name. */
    juce::StringArray getContentProductNames() const;

    /** Lets the user pick a pack and queues it; without an installer, says why not. */
    void selectContentFile();

    /** Stops the running pass; "Global Content Install in Progress" goes to 0 in any case. */
    void cancelContentInstall();

    /** Runs a select (245-250) or clear (284-289) command; false for any other row. */
    bool selectContentPath (int command);

    /** Whether this controller holds the installer now. */
    bool hasInstaller() const noexcept { return installer != nullptr; }

    /** What content arriving sets off: progress off, the preset library reloaded, the public
        libraries checked, and a "Default" instrument loaded again. */
    void contentInstalled();

    /** Test seams: the dialogs and the folder-access step. */
    void setDialogs (std::unique_ptr<ContentDialogs> newDialogs) { dialogs = std::move (newDialogs); }
    void setFolderAccess (std::unique_ptr<brackvane_utilities::ElevatedFolderAccess> access) { folderAccess = std::move (access); }

    /** An empty path passes; otherwise the folder is created with its parents and must be writable. */
    static bool canCreateAndWriteFolder (const juce::File& folder);

private:
    bool grantContentFolderAccess (const juce::Array<juce::File>& folders);
    void createContentInstaller();
    void applyLibraryFolder (const juce::String& library, const juce::File& folder, int refreshRow);
    void setInstallInProgress (bool inProgress);

    CorvantController& controller;
    std::unique_ptr<ContentDialogs> dialogs;
    std::unique_ptr<brackvane_utilities::ElevatedFolderAccess> folderAccess;
    std::unique_ptr<brackvane_utilities::SharedContentInstaller::Membership> installer;
    std::weak_ptr<bool> installPromptPending;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};

} // namespace Morvex
