/*
 * Manages this controller's membership of the shared content installer and the folders of the
 * libraries. The installer is joined once the public folders prove writable, or after the user
 * agrees and access is granted. Its callbacks then drive the progress parameter and the refresh
 * after an install. The destinations are handed over when joining, so changing a library folder
 * drops the membership and prompts the open editor to ask for a new one. Dialog answers arrive
 * later, so their callbacks first test a weak pointer to alive, which expires with this object.
 */
#include "plugin/ContentLibraryCommands.h"

#include "plugin/AudioProcessorEditor2.h"
#include "plugin/CorvantController.h"
#include "utilities/LibraryRegistry.h"

namespace Morvex
{
namespace
{
struct LibraryRow
{
    const char* library;
    const char* titleWord;
};

// By select row - 245 (and clear row - 284); path preference 11 + i, refresh parameter 251 + i.
const LibraryRow libraryRows[] = { { "public instruments", "Preset Instrument" }, { "private instruments", "User Instrument" },
                                   { "public sounds", "Preset Sound" },           { "private sounds", "User Sound" },
                                   { "public samples", "Preset Sample" },         { "private samples", "User Sample" } };

const char* const errorTitle = "Error installing content";

// An unregistered name gives an empty file, which canCreateAndWriteFolder lets pass.
juce::File libraryFolder (const juce::String& name)
{
    const auto info = brackvane_utilities::getLibraryRegistry().find (name);
    return info.has_value() ? info->folder : juce::File();
}
} // namespace

ContentLibraryCommands::ContentLibraryCommands (CorvantController& c)
    : controller (c),
      dialogs (ContentDialogs::createDefault()),
      folderAccess (brackvane_utilities::ElevatedFolderAccess::createForThisSystem())
{
}

ContentLibraryCommands::~ContentLibraryCommands()
{
    *alive = false;
}

juce::StringArray ContentLibraryCommands::getContentProductNames() const
{
    return { controller.getPluginName() };
}

bool ContentLibraryCommands::canCreateAndWriteFolder (const juce::File& folder)
{
    if (folder == juce::File())
        return true;

    // Creating a folder that already exists counts as success, so this can be repeated. It is more
    // than a query: a missing folder is really created.
    return folder.createDirectory() && folder.hasWriteAccess();
}

//==============================================================================
void ContentLibraryCommands::initializeContentInstaller()
{
    // Either an installer exists or the consent box is still open. The second test keeps repeated
    // calls from stacking up boxes.
    if (installer != nullptr || ! installPromptPending.expired())
        return;

    const auto instruments = libraryFolder ("public instruments");
    const auto samples = libraryFolder ("public samples");
    const auto product = instruments.getParentDirectory();
    // Parents come before children, and the check stops at the first failure. For public
    // instruments in /A/B/Instruments the order is /A, /A/B, then the two content folders.
    const juce::Array<juce::File> checked { product.getParentDirectory(), product, instruments, samples };

    if (std::all_of (checked.begin(), checked.end(), [] (const juce::File& f) { return canCreateAndWriteFolder (f); }))
    {
        createContentInstaller();
        return;
    }

    // Used for its lifetime alone; the value is not read. The dialog's callback holds the shared
    // pointer, so the weak one expires when the box is done with its callback, and the question
    // can then be asked again.
    auto pending = std::make_shared<bool> (true);
    installPromptPending = pending;

    dialogs->askOkCancel ("Allow Content Pack Installs?",
                          "If asked, please enter your computer username and password to allow content packs to be installed by the plugin.",
                          [this, guard = std::weak_ptr<bool> (alive), pending, checked] (int result)
                          {
                              if (guard.expired())
                                  return;

                              // Access is requested only after OK. Cancelling and a failed grant
                              // end in the same warning, with no installer.
                              if (result == 1 && grantContentFolderAccess (checked))
                                  createContentInstaller();
                              else
                                  dialogs->showWarning (errorTitle, "Please enter your username and password at the prompt to enable content installs");
                          });
}

bool ContentLibraryCommands::grantContentFolderAccess (const juce::Array<juce::File>& folders)
{
    return folderAccess->grant (folders) == brackvane_utilities::ElevatedFolderAccess::succeeded;
}

void ContentLibraryCommands::createContentInstaller()
{
    // The old membership ends before a new one is joined, so this object does not hold two at
    // once.
    installer.reset();

    const auto images = libraryFolder ("public images");
    const auto instruments = libraryFolder ("public instruments");
    const auto samples = libraryFolder ("public samples");
    const auto names = getContentProductNames();
    brackvane_utilities::SharedContentInstaller::Destinations destinations;

    for (const auto& name : names)
    {
        // Each product gets its own keys to the same three folders. A product called Synth would
        // give $Synth$/Images, $Synth$/Instruments and $Synth$/Samples.
        const auto prefix = "$" + name + "$";
        destinations[prefix + "/Images"] = images;
        destinations[prefix + "/Instruments"] = instruments;
        destinations[prefix + "/Samples"] = samples;
    }

    installer = brackvane_utilities::SharedContentInstaller::join (names, destinations,
                                                                   { [this] { setInstallInProgress (true); },
                                                                     [this] { setInstallInProgress (false); },
                                                                     [this] { contentInstalled(); } });
}

void ContentLibraryCommands::setInstallInProgress (bool inProgress)
{
    const int id = controller.globalId (installInProgressRow);
    controller.setParameterValue (id, controller.toNormalisedValue (id, inProgress ? 1.0f : 0.0f));
}

void ContentLibraryCommands::contentInstalled()
{
    setInstallInProgress (false);

    if (auto library = controller.getPresetLibrary())
        library->reload();

    controller.checkPublicLibraries();

    const int nameId = controller.getParameterManager().findGlobalIdByName ("Instrument Name");

    // Any other instrument name leaves the loaded instrument alone.
    if (controller.getParameterStringValue (nameId) == "Default")
        controller.findDefaultInstrument();
}

//==============================================================================
void ContentLibraryCommands::selectContentFile()
{
    if (installer == nullptr)
    {
        dialogs->showWarning (errorTitle, "There is a permissions problem installing the content, please contact Brackvane support for assistance");
        return;
    }

    dialogs->choose ("Select Content File", {}, "*.content;", false, controller.getEditorTopLevelComponent(),
                     [this, guard = std::weak_ptr<bool> (alive)] (const juce::File& file)
                     {
                         // The installer is tested again because a folder change can drop it while
                         // the chooser is open. An empty file means the user cancelled.
                         if (! guard.expired() && installer != nullptr && file != juce::File() && ! file.isDirectory())
                             installer->addFileToInstall (file);
                     });
}

void ContentLibraryCommands::cancelContentInstall()
{
    if (installer != nullptr)
        installer->cancel();

    setInstallInProgress (false);
}

bool ContentLibraryCommands::selectContentPath (int command)
{
    // The two ranges, 245 to 250 and 284 to 289, do not overlap, so at most one flag is set.
    const bool select = command >= firstSelectRow && command < firstSelectRow + numLibraries;
    const bool clear = command >= firstClearRow && command < firstClearRow + numLibraries;

    if (! select && ! clear)
        return false;

    // The same index serves the table and the parameter rows. Command 286 clears index 2, the
    // public sounds, with path row 13 and refresh row 253.
    const int i = command - (select ? firstSelectRow : firstClearRow);
    const juce::String library = libraryRows[i].library;
    const int pathId = controller.globalId (firstPathRow + i);
    const int refreshRow = firstRefreshRow + i;

    if (clear)
    {
        controller.setParameterText (pathId, {});
        const auto info = brackvane_utilities::getLibraryRegistry().find (library);
        // An unregistered library has no default, so an empty folder is applied.
        applyLibraryFolder (library, info.has_value() ? info->defaultFolder : juce::File(), refreshRow);
        return true;
    }

    dialogs->choose ("Select " + juce::String (libraryRows[i].titleWord) + " Location", libraryFolder (library), {}, true,
                     controller.getEditorTopLevelComponent(),
                     [this, guard = std::weak_ptr<bool> (alive), library, pathId, refreshRow] (const juce::File& folder)
                     {
                         // Also covers cancelling, since an empty file is no directory; path and
                         // library then stay as they were.
                         if (guard.expired() || ! folder.isDirectory())
                             return;

                         controller.setParameterText (pathId, folder.getFullPathName());
                         applyLibraryFolder (library, folder, refreshRow);
                     });
    // Means that the command was recognised; the folder itself is applied later, in the callback.
    return true;
}

void ContentLibraryCommands::applyLibraryFolder (const juce::String& library, const juce::File& folder, int refreshRow)
{
    // Comes first, because the search folders below are read back from the registry.
    brackvane_utilities::setNamedFolder (library, folder);

    // The first two refresh rows belong to the public and private instruments, the libraries the
    // preset search covers.
    if (refreshRow == firstRefreshRow || refreshRow == firstRefreshRow + 1)
        if (auto presets = controller.getPresetLibrary())
            presets->setSearchFolders (brackvane_utilities::getFoldersForType ("Instrument"),
                                       brackvane_utilities::joinFileTypeWildcards ("Instrument"));

    controller.setParameterValue (controller.globalId (refreshRow), 0.0f);
    // Has to precede the editor call below, since initializeContentInstaller does nothing while an
    // installer exists.
    installer.reset();

    // The open editor asks for the installer again, for the new folders.
    controller.withEditor ([] (AudioProcessorEditor2& editor) { editor.parentHierarchyChanged(); });
}

} // namespace Morvex
