/*
 * Checks that ElevatedFolderAccess::grant creates missing folders and opens up a locked one when
 * the current user owns the place, and that it reports failure for a folder that cannot exist.
 */
#include "utilities/platform/ElevatedFolderAccess.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using brackvane_utilities::ElevatedFolderAccess;

TEST (ElevatedFolderAccess, CreatesTheUsersFoldersWithoutElevationAndReportsWhatItCouldNotDo)
{
    const auto root = vantor_test::makeTempFolder();
    const auto product = root.getChildFile ("Maker/Product");
    const auto locked = root.getChildFile ("Locked");
    locked.createDirectory();
    ::chmod (locked.getFullPathName().toRawUTF8(), 0500);

    auto access = ElevatedFolderAccess::createForThisSystem();
    // The empty File in the list must not turn the result into a failure.
    EXPECT_EQ (access->grant ({ root.getChildFile ("Maker"), product, locked, juce::File() }), ElevatedFolderAccess::succeeded);
    EXPECT_TRUE (product.isDirectory());

    struct stat info {};
    ASSERT_EQ (::stat (locked.getFullPathName().toRawUTF8(), &info), 0);
    // From 0500 to 0700: only the owner's write bit is added.
    EXPECT_EQ (info.st_mode & 0777, 0700u); // the owner's bits only

    const auto file = root.getChildFile ("file");
    file.replaceWithText ("x");
    // A folder cannot be made below a regular file.
    EXPECT_EQ (access->grant ({ file.getChildFile ("Below") }), ElevatedFolderAccess::failed);
}
