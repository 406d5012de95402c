// The host's layout command on the shipped GUI description, driven by pointer gestures on a
// virtual display: a drag that moves a label into another group, a drag of its selection
// overlay's right border, and a saved description that the command reads back unchanged.

#include "../../support/Display.h"
#include "../../support/TestFolders.h"

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

namespace
{
struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run layout (juce::StringArray arguments)
{
    arguments.insert (0, "layout");
    arguments.insert (0, VANTOR_HOST_PATH);
    juce::ChildProcess process;
    Run run;

    if (process.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        run.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (120000);
        run.exitCode = (int) process.getExitCode();
    }

    return run;
}

std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return juce::XmlDocument::parse (file);
}

/** The element with that name, depth first, and its parent. */
const juce::XmlElement* find (const juce::XmlElement& root, const juce::String& name, const juce::XmlElement** parent = nullptr)
{
    for (auto* child : root.getChildIterator())
    {
        if (child->getStringAttribute ("name") == name)
        {
            if (parent != nullptr)
                *parent = &root;

            return child;
        }

        if (auto* found = find (*child, name, parent))
            return found;
    }

    return nullptr;
}

int countElements (const juce::XmlElement& root)
{
    int n = 1;

    for (auto* child : root.getChildIterator())
        n += countElements (*child);

    return n;
}
} // namespace

TEST (LayoutCommandOnDisplay, DragsAndResizesWriteTheDescriptionThatReadsBackTheSame)
{
    VANTOR_REQUIRE_DISPLAY();

    const auto folder = vantor_test::makeTempFolder();
    const auto original = folder.getChildFile ("Vantor2Editor.xml");
    ASSERT_TRUE (juce::File (VANTOR_EDITOR_DESCRIPTION).copyFileTo (original));
    const auto edited = folder.getChildFile ("edited.xml"), again = folder.getChildFile ("again.xml");

    // The logo (16, 6, 104 x 36 in the header) pressed at 60, 24 (snapped to 60, 25) and let go
    // over the instruments group: it moves by 40, 95 into the group. Then its overlay's
    // right border goes 20 pixels right: 124 snaps to 125 on the 5-pixel grid.
    const auto run = layout ({ original.getFullPathName(), "--out", edited.getFullPathName(), "--drag", "60,24,100,120",
                               "--drag", "158,119,178,119" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto before = read (original), after = read (edited);
    ASSERT_NE (after, nullptr);
    const juce::XmlElement* parent = nullptr;
    const auto* logo = find (*after, "Logo", &parent);
    ASSERT_NE (logo, nullptr);
    EXPECT_EQ (parent->getStringAttribute ("name"), "INSTRUMENTS");
    const auto group = juce::StringArray::fromTokens (parent->getStringAttribute ("bounds"), ",", {});
    ASSERT_GE (group.size(), 2);
    const int groupX = group[0].trim().getIntValue(), groupY = group[1].trim().getIntValue();
    EXPECT_EQ (logo->getStringAttribute ("bounds"),
               juce::String (16 + 40 - groupX) + ", " + juce::String (6 + 95 - groupY) + ", 125, 36");
    EXPECT_EQ (countElements (*after), countElements (*before));
    EXPECT_FALSE (edited.loadFileAsString().contains ("internalID"));
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2) << "a temporary file was left behind";

    // Read back and saved again after a click that changes nothing: the same description.
    const auto rerun = layout ({ edited.getFullPathName(), "--out", again.getFullPathName(), "--click", "60,110" });
    ASSERT_EQ (rerun.exitCode, 0) << rerun.output;
    EXPECT_EQ (again.loadFileAsString(), edited.loadFileAsString());

    // A description that can't be saved is reported, not half written.
    const auto refused = layout ({ edited.getFullPathName(), "--out", folder.getFullPathName(), "--click", "60,110" });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (folder.isDirectory());
}

TEST (LayoutCommandOnDisplay, AnUnreadableDescriptionIsRefusedAndLeftAlone)
{
    VANTOR_REQUIRE_DISPLAY();

    const auto folder = vantor_test::makeTempFolder();
    const auto broken = folder.getChildFile ("broken.xml");
    broken.replaceWithText ("<juce-ui><frames>");

    const auto run = layout ({ broken.getFullPathName(), "--click", "10,10" });
    EXPECT_EQ (run.exitCode, 1);
    EXPECT_TRUE (run.output.contains ("cannot read the description")) << run.output;
    EXPECT_EQ (broken.loadFileAsString(), "<juce-ui><frames>");
}
