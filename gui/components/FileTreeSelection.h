#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvant
{

/** Selects a file in a file tree after its list was rescanned, opening the file's folders, and
    scrolls it into view. The framework's tree shows a rescanned list only once the list's change
    message arrived, and gives up on a file inside a folder it has only started to scan, so the
    selection is tried once the list has been shown again and then until it holds or a time limit
    passes. Message thread only. */
class FileTreeSelection : private juce::Timer,
                          private juce::ChangeListener
{
public:
    explicit FileTreeSelection (juce::FileTreeComponent& tree);
    ~FileTreeSelection() override;

    /** Selects the file once the tree shows its rescanned list; none (juce::File()) cancels. */
    void selectAfterRescan (const juce::File& file);

    /** Whether a selection is still waiting for the tree. */
    bool isPending() const noexcept { return isTimerRunning(); }

    static constexpr int retryMs = 20, limitMs = 5000;

private:
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** Selects the target; when it holds, opens its item with the parents and scrolls to it. */
    bool trySelect();

    juce::FileTreeComponent& tree;
    juce::File target;
    juce::uint32 startMs = 0;
    bool listShown = false;
};

} // namespace corvant
