/*
 * Checks where the data folders lie as environment variables change. ScopedEnv sets a variable for
 * one scope, and nullptr stands for no value. The order that shows is VANTOR_CONFIG_HOME for the
 * per-user data, then the test root, and without a root the XDG variables followed by the home
 * folder. A relative path counts as unset.
 */
#include "utilities/platform/SpecialFolders.h"
#include "support/ScopedEnv.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

using brackvane_utilities::SpecialFolders;
using vantor_test::ScopedEnv;

TEST (SpecialFolders, RootMovesBothFoldersBelowIt)
{
    auto root = vantor_test::testRoot();
    EXPECT_EQ (SpecialFolders::commonApplicationData(), root.getChildFile ("share"));
    EXPECT_EQ (SpecialFolders::userApplicationData(), root.getChildFile ("config"));

    // The per-user data alone can move elsewhere (an absolute path only).
    {
        ScopedEnv config ("VANTOR_CONFIG_HOME", "/tmp/fresh-config");
        EXPECT_EQ (SpecialFolders::userApplicationData(), juce::File ("/tmp/fresh-config"));
        EXPECT_EQ (SpecialFolders::commonApplicationData(), root.getChildFile ("share"));
    }

    // Falls back to the root's folder instead of resolving the path against the working directory.
    ScopedEnv relative ("VANTOR_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ (SpecialFolders::userApplicationData(), root.getChildFile ("config"));
}

TEST (SpecialFolders, WithoutRootFollowsXdgThenHome)
{
    // Lasts for the whole test, so both blocks below run without a root.
    ScopedEnv root ("VANTOR_ROOT", nullptr);
    auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    {
        ScopedEnv data ("XDG_DATA_HOME", "/tmp/xdg-data");
        ScopedEnv config ("XDG_CONFIG_HOME", "/tmp/xdg-config");
        EXPECT_EQ (SpecialFolders::commonApplicationData(), juce::File ("/tmp/xdg-data"));
        EXPECT_EQ (SpecialFolders::userApplicationData(), juce::File ("/tmp/xdg-config"));
    }
    {
        // One variable is relative and the other is unset; both lead to the default below home.
        ScopedEnv data ("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv config ("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ (SpecialFolders::commonApplicationData(), home.getChildFile (".local/share"));
        EXPECT_EQ (SpecialFolders::userApplicationData(), home.getChildFile (".config"));
    }
}

TEST (SpecialFolders, ModuleFolderHoldsThisBinary)
{
    auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    EXPECT_EQ (SpecialFolders::moduleFolder(), self.getParentDirectory());
    EXPECT_TRUE (SpecialFolders::moduleFolder().isDirectory());
}
