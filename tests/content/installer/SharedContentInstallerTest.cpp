/*
 * Runs the installer that is shared within the process through one life: two members join with the
 * same destinations, a waiting pack is installed and both hear about it, then the destinations
 * change and the members leave one by one. The steps build on each other, so their order matters.
 * Nothing is reported until the message loop is run.
 */
#include "PackFiles.h"

#include "content/installer/SharedContentInstaller.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace brackvane_utilities;

TEST (SharedContentInstaller, OneInstallerPerProcessSetUpBeforeItStartsAndToldToEveryMember)
{
    const auto root = vantor_test::makeTempFolder();
    const auto content = root.getChildFile ("Content");
    const SharedContentInstaller::Destinations destinations { { "$Vantor 2$/Samples", root.getChildFile ("Samples") } };

    // A pack waits before anyone joins: the first pass must already see the destinations.
    const auto pack = content_test::writePack (content.getChildFile ("Vantor 2 A.content"), { { "$Vantor 2$/Samples/a.wav", "a" } });
    // writePack has just created the file, so its time would be now; the installer is to meet a
    // pack that is a minute old.
    pack.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1));

    // The callbacks keep references to these arrays. Declared before the members, they are
    // destroyed after them.
    juce::StringArray first, second;
    const auto callbacksFor = [] (juce::StringArray& events)
    {
        return SharedContentInstaller::Callbacks { [&events] { events.add ("started"); }, [&events] { events.add ("ended"); },
                                                   [&events] { events.add ("installed"); } };
    };

    auto a = SharedContentInstaller::join ({ "Vantor 2" }, destinations, callbacksFor (first), content);
    auto b = SharedContentInstaller::join ({ "Vantor 2" }, destinations, callbacksFor (second), content);
    auto* installer = SharedContentInstaller::getInstaller();
    ASSERT_NE (installer, nullptr);
    EXPECT_EQ (&a->getInstaller(), &b->getInstaller());
    EXPECT_EQ (SharedContentInstaller::getNumMembers(), 2);

    ASSERT_TRUE (vantor_test::runMessageLoopUntil ([&] { return first.contains ("ended") && second.contains ("ended"); }));
    EXPECT_TRUE (root.getChildFile ("Samples/a.wav").existsAsFile());
    EXPECT_FALSE (pack.exists());
    // Index 1 leaves room for exactly one event before the first "installed".
    EXPECT_EQ (first.indexOf ("installed"), 1);
    EXPECT_EQ (second.indexOf ("installed"), 1);

    // A library moved: the next member to join brings a new installer for everyone.
    const SharedContentInstaller::Destinations moved { { "$Vantor 2$/Samples", root.getChildFile ("Moved") } };
    // With a gone, b is the one remaining member when c joins with other destinations, and b must
    // end up on the same installer as c.
    a.reset();
    auto c = SharedContentInstaller::join ({ "Vantor 2" }, moved, {}, content);
    EXPECT_EQ (&b->getInstaller(), &c->getInstaller());
    EXPECT_TRUE (root.getChildFile ("Moved").isDirectory());

    // The installer stays as long as c holds on to it and goes with the last member.
    b.reset();
    EXPECT_NE (SharedContentInstaller::getInstaller(), nullptr);
    c.reset();
    EXPECT_EQ (SharedContentInstaller::getInstaller(), nullptr);
}
