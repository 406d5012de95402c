#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvant
{

/** A group box that takes files dragged in from the operating system and copies those that
    match its file types into its target library folder.

    A drag is let in when one of its files matches. On a drop every matching file that does not
    already lie in the target folder is copied there on a background task (never on the message
    thread); the listeners then hear the dropped list on the message thread, each copied file
    named by its copy. The copy keeps the file's own name (File::getFileName; "", "." and ".."
    are refused). A file of that name already in the folder is never replaced: identical contents
    are reused, different contents give the copy a new name ("name (2).wav"). A file that could
    not be copied keeps its dropped path in the list and the user is told (reportFailure).
*/
class FileDropComponent : public juce::GroupComponent,
                          public juce::FileDragAndDropTarget
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** The dropped files: copies by their new paths, the others as dropped. */
        virtual void filesDropped (FileDropComponent* component, const juce::StringArray& files) = 0;
    };

    FileDropComponent();
    ~FileDropComponent() override;

    /** Files must match one of these patterns ("*.wav;*.aif"); folders always match. */
    void setFileTypes (const juce::String& wildcards);
    void setTargetFolder (const juce::String& fullPath);
    const juce::String& getTargetFolder() const noexcept { return targetFolder; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void paint (juce::Graphics& g) override;

    bool isDraggingOver() const noexcept { return draggingOver; }

    /** Tells the user which files could not be copied (message thread); an alert box unless
        replaced. */
    std::function<void (const juce::String& message)> reportFailure;

    /** Starts the copying job off the message thread (a background task unless replaced). */
    std::function<void (std::function<void()> job)> runInBackground;

    /** One dropped file's fate: where it goes, or why it stays where it is. Exposed for tests. */
    struct CopyPlan
    {
        juce::File source, destination;
        bool copy = false;
    };

    /** The plan for one dropped path: copy (to target/name) or keep (already in the folder, not
        matching, no target, or a refused name). */
    CopyPlan planFor (const juce::String& droppedPath) const;

    /** Carries out a plan on the calling thread: answers the path the list reports (the copy, an
        identical file already there, or the source when the copy failed) and whether it failed.
        Never deletes or overwrites a file. */
    static juce::String performCopy (const CopyPlan& plan, bool& failed);

private:
    bool accepts (const juce::File& file) const;
    void deliver (const juce::StringArray& files);

    std::unique_ptr<juce::WildcardFileFilter> filter;
    juce::String targetFolder;
    bool draggingOver = false;
    juce::ListenerList<Listener> listeners;
    juce::WeakReference<FileDropComponent>::Master masterReference;
    friend class juce::WeakReference<FileDropComponent>;

    JUCE_DECLARE_NON_COPYABLE (FileDropComponent)
};

} // namespace corvant
