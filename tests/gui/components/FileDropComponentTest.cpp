/*
 * Drops paths on a component and checks which files are copied into its target folder, which paths
 * the listener hears and what is reported when a copy fails. The fixture is itself the listener
 * and collects the lists and the failure messages. Copying is handed to runInBackground and the
 * listener is told afterwards from the message loop, so tests wait for the record to grow; with no
 * target folder it is told inside the drop call. planFor gives the decision for one path without
 * copying, and the last tests cover drag interest and the outline drawn during a drag.
 */
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include "gui/components/FileDropComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace
{
using corvant::FileDropComponent;

/** A drop area over a fresh library folder, with a source folder beside it; records what its
    listener hears, the failures it reports and the jobs it would start in the background. */
struct FileDropTest : ::testing::Test, FileDropComponent::Listener
{
    FileDropTest()
    {
        library = vantor_test::makeTempFolder ("library");
        outside = vantor_test::makeTempFolder ("outside");
        drop.setTargetFolder (library.getFullPathName());
        drop.setFileTypes ("*.wav;*.aif");
        drop.addListener (this);
        drop.reportFailure = [this] (const juce::String& message) { failures.add (message); };
        drop.setSize (100, 60);
    }

    void filesDropped (FileDropComponent* component, const juce::StringArray& files) override
    {
        EXPECT_EQ (component, &drop);
        heard.push_back (files);
    }

    juce::File write (const juce::File& folder, const char* name, const char* text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    /** Drops the files and waits until the listener heard them. */
    juce::StringArray dropAndWait (const juce::StringArray& paths)
    {
        // heard keeps growing through a test, so a new list is recognised by the count and not by
        // heard being non-empty.
        const auto before = heard.size();
        drop.filesDropped (paths, 5, 5);
        EXPECT_TRUE (vantor_test::runMessageLoopUntil ([&] { return heard.size() > before; }));
        // The EXPECT above does not stop on a timeout, and back() on an empty vector is undefined,
        // so an empty list is returned then.
        return heard.size() > before ? heard.back() : juce::StringArray();
    }

    juce::File library, outside;
    FileDropComponent drop;
    // One entry for each call of the listener, oldest first.
    std::vector<juce::StringArray> heard;
    juce::StringArray failures;
};

TEST_F (FileDropTest, CopiesRunOffTheMessageThreadAndTheListHearsTheCopy)
{
    const auto source = write (outside, "Kick.wav", "kick");
    std::vector<std::function<void()>> jobs;
    // Keeps the job instead of running it, so the test can look at the state before the copy and
    // choose the thread.
    drop.runInBackground = [&jobs] (std::function<void()> job) { jobs.push_back (std::move (job)); };

    drop.filesDropped ({ source.getFullPathName() }, 5, 5);

    // Nothing was copied or told while the drop was handled on the message thread.
    ASSERT_EQ (jobs.size(), 1u);
    EXPECT_FALSE (library.getChildFile ("Kick.wav").exists());
    EXPECT_TRUE (heard.empty());

    // The copy runs on a real second thread, and join makes sure it is over before the folder is
    // checked. The listener is told once the message loop runs below.
    std::thread worker ([&] { jobs.front()(); });
    worker.join();
    EXPECT_TRUE (library.getChildFile ("Kick.wav").existsAsFile());

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return ! heard.empty(); }));
    EXPECT_EQ (heard.front(), juce::StringArray (library.getChildFile ("Kick.wav").getFullPathName()));
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (FileDropTest, ASameNamedFileIsReusedWhenIdenticalAndNeverOverwritten)
{
    const auto same = write (outside, "Same.wav", "one");
    const auto different = write (outside, "Taken.wav", "new");
    write (library, "Same.wav", "one");
    const auto taken = write (library, "Taken.wav", "old");

    EXPECT_EQ (dropAndWait ({ same.getFullPathName() }), juce::StringArray (library.getChildFile ("Same.wav").getFullPathName()));
    // Still just Same.wav and Taken.wav: the identical file was reused, and the listener heard the
    // library's path.
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFiles), 2);

    const auto result = dropAndWait ({ different.getFullPathName() });
    ASSERT_EQ (result.size(), 1);
    const juce::File copy (result[0]);
    // The copy's new name is left open; it has to differ from the taken one and lie in the same
    // folder.
    EXPECT_NE (copy, taken);
    EXPECT_EQ (copy.getParentDirectory(), library);
    EXPECT_EQ (copy.loadFileAsString(), "new");
    EXPECT_EQ (taken.loadFileAsString(), "old");
    EXPECT_TRUE (failures.isEmpty());
}

TEST_F (FileDropTest, AFailedCopyKeepsTheDroppedPathAndTellsTheUser)
{
    // The name matches *.wav, so a copy is tried, and it fails because the file was never written.
    const auto missing = outside.getChildFile ("Gone.wav");

    EXPECT_EQ (dropAndWait ({ missing.getFullPathName() }), juce::StringArray (missing.getFullPathName()));
    EXPECT_FALSE (library.getChildFile ("Gone.wav").exists());
    ASSERT_EQ (failures.size(), 1);
    EXPECT_TRUE (failures[0].contains (missing.getFullPathName()));
}

TEST_F (FileDropTest, FilesThatAreNotCopiedKeepTheirPaths)
{
    library.getChildFile ("Sub").createDirectory();
    // Already below the target folder, though not directly in it, so it needs no copy.
    const auto inside = write (library.getChildFile ("Sub"), "In.wav", "in");
    const auto text = write (outside, "Notes.txt", "text");
    const auto wave = write (outside, "Snare.wav", "snare");

    // Only the matching file from outside is copied; the list keeps its order.
    const auto result = dropAndWait ({ text.getFullPathName(), inside.getFullPathName(), wave.getFullPathName() });
    const juce::StringArray expected { text.getFullPathName(), inside.getFullPathName(),
                                       library.getChildFile ("Snare.wav").getFullPathName() };
    EXPECT_EQ (result, expected);
    EXPECT_FALSE (library.getChildFile ("Notes.txt").exists());

    // Without a target folder nothing is copied and the list arrives at once.
    drop.setTargetFolder ({});
    drop.filesDropped ({ wave.getFullPathName() }, 1, 1);
    // Checked without running the message loop: one list from dropAndWait and one from this drop.
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_EQ (heard.back(), juce::StringArray (wave.getFullPathName()));
}

TEST_F (FileDropTest, NamesThatAreNoFileNamesAreRefused)
{
    // With every type allowed, a refusal below can come from the name alone.
    drop.setFileTypes ("*");

    // The last parts are empty, "." and "..", which joined to the target would mean the folder
    // itself or its parent. They are passed as plain text because juce::File could resolve them
    // first.
    for (const auto& path : { juce::String ("/"), outside.getFullPathName() + "/.", outside.getFullPathName() + "/.." })
    {
        const auto plan = drop.planFor (path);
        EXPECT_FALSE (plan.copy) << path;
    }

    // The counterpart that is accepted. The empty library on the next line shows that planning
    // copies nothing.
    EXPECT_TRUE (drop.planFor (write (outside, "Fine.wav", "x").getFullPathName()).copy);
    EXPECT_EQ (library.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

// A name is a name: "~" and "~root" are files of the folder, never a home folder.
TEST_F (FileDropTest, NamesStartingWithATildeAreCopiedIntoTheFolder)
{
    drop.setFileTypes ("*");

    for (const char* name : { "~", "~root", "~Kick.wav" })
    {
        // Joined as text, because JUCE's getChildFile can take a name starting with a tilde for an
        // absolute path.
        const juce::File source (outside.getFullPathName() + "/" + name);
        // Each file contains its own name, so the last check tells which source was copied.
        ASSERT_TRUE (source.replaceWithText (name));
        const auto expected = library.getFullPathName() + "/" + name;

        EXPECT_EQ (drop.planFor (source.getFullPathName()).destination.getFullPathName(), expected) << name;
        EXPECT_EQ (dropAndWait ({ source.getFullPathName() }), juce::StringArray (expected)) << name;
        EXPECT_EQ (juce::File (expected).loadFileAsString(), name);
    }
}

TEST_F (FileDropTest, InterestNeedsOneMatchingFile)
{
    EXPECT_FALSE (drop.isInterestedInFileDrag ({ "/a/b.txt" }));
    // One match is enough, even beside a file that does not match.
    EXPECT_TRUE (drop.isInterestedInFileDrag ({ "/a/b.txt", "/a/c.wav" }));

    drop.setFileTypes ("*");
    EXPECT_TRUE (drop.isInterestedInFileDrag ({ "/a/b.txt" }));
}

TEST_F (FileDropTest, ADragOverDrawsTheOutlineUntilItLeaves)
{
    drop.setColour (juce::GroupComponent::textColourId, juce::Colours::red);
    // The normal outline is invisible here, so a coloured pixel at the edge can come from the drag
    // alone.
    drop.setColour (juce::GroupComponent::outlineColourId, juce::Colours::transparentBlack);

    const auto outlineAtEdge = [this]
    {
        // The image starts out clear and has the size set by the fixture, so alpha 0 means that
        // nothing was painted there.
        juce::Image image (juce::Image::ARGB, 100, 60, true);
        juce::Graphics g (image);
        drop.paintEntireComponent (g, false);
        return image.getPixelAt (1, 30); // on the 2-pixel outline's left side
    };

    drop.fileDragEnter ({ "/a/b.wav" }, 3, 3);
    EXPECT_TRUE (drop.isDraggingOver());
    const auto shown = outlineAtEdge();
    EXPECT_GT (shown.getRed(), 200);
    EXPECT_GT (shown.getAlpha(), 200);

    drop.fileDragExit ({ "/a/b.wav" });
    EXPECT_FALSE (drop.isDraggingOver());
    EXPECT_EQ (outlineAtEdge().getAlpha(), 0);
}

} // namespace
