#include "FileTreeSelection.h"

namespace corvant
{

FileTreeSelection::FileTreeSelection (juce::FileTreeComponent& treeToUse)
    : tree (treeToUse)
{
    // Added after the tree's own root item, so the tree has rebuilt its items when told.
    tree.directoryContentsList.addChangeListener (this);
}

FileTreeSelection::~FileTreeSelection()
{
    tree.directoryContentsList.removeChangeListener (this);
    stopTimer();
}

void FileTreeSelection::selectAfterRescan (const juce::File& file)
{
    stopTimer();
    target = file;

    // A list already scanned (a new tree over a list kept from before) is shown at once.
    listShown = ! tree.directoryContentsList.isStillLoading();

    if (target != juce::File())
    {
        startMs = juce::Time::getMillisecondCounter();
        startTimer (retryMs);
    }
}

void FileTreeSelection::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (! tree.directoryContentsList.isStillLoading())
        listShown = true;
}

void FileTreeSelection::timerCallback()
{
    if ((listShown && trySelect()) || juce::Time::getMillisecondCounter() - startMs > (juce::uint32) limitMs)
        stopTimer();
}

bool FileTreeSelection::trySelect()
{
    // Each try opens the next listed folder on the way down; the file is selected once listed.
    tree.setSelectedFile (target);

    if (tree.getSelectedFile() != target)
        return false;

    if (auto* item = tree.getSelectedItem (0))
    {
        for (auto* open = item; open != nullptr; open = open->getParentItem())
            open->setOpen (true);

        tree.scrollToKeepItemVisible (item);
    }

    return true;
}

} // namespace corvant
