/*
 * Accepts files dragged onto a group box, copies suitable ones into a target folder and tells
 * listeners which paths to use. filesDropped makes one plan per path with planFor; if no plan
 * needs a copy, the list is delivered at once. Otherwise performCopy runs for each planned copy in
 * the background, and the list, still in drop order, is delivered on the message thread. A file
 * that is not copied keeps its original path in that list, so listeners receive as many paths as
 * were dropped.
 */
#include "FileDropComponent.h"

#include "utilities/BackgroundTasks.h"
#include "utilities/platform/ChildFile.h"

#include <mutex>
#include <vector>

namespace corvant
{

namespace
{
/** Two drops choosing names in one folder at once must not pick the same new name. */
std::mutex& copyLock()
{
    // One lock for all components of the process, since two of them may share a target folder.
    static std::mutex lock;
    return lock;
}

bool isRefusedName (const juce::String& name)
{
    return name.isEmpty() || name == "." || name == "..";
}
} // namespace

FileDropComponent::FileDropComponent()
{
    setText ({});
    setTextLabelPosition (juce::Justification::left);
    // Clicks pass through the box itself but still reach its child components.
    setInterceptsMouseClicks (false, true);

    // Both this and runInBackground are replaceable functions; these are their defaults.
    reportFailure = [] (const juce::String& message)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Copying failed", message);
    };

    runInBackground = [] (std::function<void()> job) { brackvane_utilities::callFunctionOnThread (std::move (job)); };
}

FileDropComponent::~FileDropComponent()
{
    // Turns outstanding weak references null before the rest of the object is torn down, so a late
    // copy result finds no component.
    masterReference.clear();
}

void FileDropComponent::setFileTypes (const juce::String& wildcards)
{
    filter = std::make_unique<juce::WildcardFileFilter> (wildcards, "*", juce::String());
}

void FileDropComponent::setTargetFolder (const juce::String& fullPath)
{
    targetFolder = fullPath;
}

bool FileDropComponent::accepts (const juce::File& file) const
{
    return filter == nullptr || filter->isFileSuitable (file);
}

bool FileDropComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (filter == nullptr)
        return true;

    // One suitable file is enough to accept the drag. Unsuitable ones dropped with it are not
    // removed, merely not copied.
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && filter->isFileSuitable (juce::File (path)))
            return true;

    return false;
}

void FileDropComponent::fileDragEnter (const juce::StringArray&, int, int)
{
    draggingOver = true;
    repaint();
}

void FileDropComponent::fileDragExit (const juce::StringArray&)
{
    draggingOver = false;
    repaint();
}

FileDropComponent::CopyPlan FileDropComponent::planFor (const juce::String& droppedPath) const
{
    CopyPlan plan;

    if (targetFolder.isEmpty() || ! juce::File::isAbsolutePath (droppedPath) || ! juce::File::isAbsolutePath (targetFolder))
        return plan;

    plan.source = juce::File (droppedPath);
    const juce::File folder (targetFolder);
    const auto name = plan.source.getFileName();

    // A file at any depth below the target folder is already in place and is used where it is.
    if (! accepts (plan.source) || plan.source.isAChildOf (folder) || isRefusedName (name))
        return plan;

    plan.destination = brackvane_utilities::childFile (folder, name);
    plan.copy = plan.destination != plan.source;
    return plan;
}

juce::String FileDropComponent::performCopy (const CopyPlan& plan, bool& failed)
{
    failed = false;

    if (! plan.copy)
        return plan.source.getFullPathName();

    // Held from the existence checks through the copy, so a name found free is still free when it
    // is written.
    const std::lock_guard<std::mutex> locked (copyLock());

    if (! plan.source.existsAsFile())
    {
        failed = true;
        return plan.source.getFullPathName();
    }

    auto destination = plan.destination;

    // An identical file already there is reused, so dropping the same file twice makes no second
    // copy.
    if (destination.existsAsFile() && destination.hasIdenticalContentTo (plan.source))
        return destination.getFullPathName();

    // Different content under the same name takes a numbered sibling: "Kick.wav" becomes "Kick
    // (2).wav".
    if (destination.exists())
        destination = destination.getNonexistentSibling (true);

    if (! destination.getParentDirectory().createDirectory() || ! plan.source.copyFileTo (destination))
    {
        failed = true;
        return plan.source.getFullPathName();
    }

    return destination.getFullPathName();
}

void FileDropComponent::filesDropped (const juce::StringArray& files, int, int)
{
    // A drop ends the drag without a fileDragExit call, so the highlight is cleared here.
    draggingOver = false;
    repaint();

    std::vector<CopyPlan> plans;
    bool anyCopy = false;

    for (const auto& path : files)
    {
        plans.push_back (planFor (path));
        anyCopy = anyCopy || plans.back().copy;
    }

    if (! anyCopy)
    {
        deliver (files);
        return;
    }

    // The copies run off the message thread; the list reaches the listeners on it afterwards,
    // unless the component has gone by then.
    runInBackground ([safe = juce::WeakReference<FileDropComponent> (this), files, plans = std::move (plans)]
    {
        auto result = files;
        juce::StringArray failures;

        for (size_t i = 0; i < plans.size(); ++i)
        {
            if (! plans[i].copy)
                continue;

            bool failed = false;
            // Plans and paths share their index, so the new path replaces exactly the one it was
            // made from.
            result.set ((int) i, performCopy (plans[i], failed));

            if (failed)
                failures.add (plans[i].source.getFullPathName());
        }

        juce::MessageManager::callAsync ([safe, result, failures]
        {
            if (safe == nullptr)
                return;

            auto* self = safe.get();

            if (! failures.isEmpty() && self->reportFailure != nullptr)
                self->reportFailure ("These files could not be copied into the library and are used where they are:\n"
                                     + failures.joinIntoString ("\n"));

            // Tested again because the failure report is replaceable code that may delete the
            // component.
            if (safe != nullptr)
                safe->deliver (result);
        });
    });
}

void FileDropComponent::deliver (const juce::StringArray& files)
{
    // Stops the notification if a listener deletes this component.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this, &files] (Listener& l) { l.filesDropped (this, files); });
}

void FileDropComponent::paint (juce::Graphics& g)
{
    // The group box is painted first so that the drag outline lies on top.
    GroupComponent::paint (g);

    if (draggingOver)
    {
        g.setColour (findColour (juce::GroupComponent::textColourId));
        g.drawRoundedRectangle (1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2), 4.0f, 2.0f);
    }
}

} // namespace corvant
