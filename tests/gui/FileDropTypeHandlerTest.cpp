/*
 * Makes file drop areas from elements and checks both results of a drop: files are copied into the
 * library's folder, and the first path is written to the bound parameter. The parameter side shows
 * in controller.calls straight away, while the copy is waited for with the message loop running.
 */
#include "GuiTestKit.h"
#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include "gui/builder/FileDropTypeHandler.h"
#include "gui/components/FileDropComponent.h"
#include "utilities/LibraryRegistry.h"

namespace
{
using namespace vantor_test;
using corvant::FileDropComponent;

// Registers a temporary folder as a library for "*.wav". The random part of the name keeps tests
// apart in the registry they share.
struct FileDropTypeHandlerTest : ElementTest
{
    FileDropTypeHandlerTest()
    {
        folder = makeTempFolder ("drops");
        name = "drop samples " + juce::String::toHexString (juce::Random().nextInt64());
        brackvane_utilities::getLibraryRegistry().add (name, folder, "Sample", "wav", "*.wav");
    }

    juce::File folder;
    juce::String name;
};

TEST_F (FileDropTypeHandlerTest, TheLibraryGivesFolderAndFileTypesUnlessTheElementSetsThem)
{
    auto* drop = make<FileDropComponent> ("filedrop", { { "library", "[" + name + "]" } });
    ASSERT_NE (drop, nullptr);
    EXPECT_EQ (drop->getTargetFolder(), folder.getFullPathName());
    EXPECT_TRUE (drop->isInterestedInFileDrag ({ "/x/a.wav" }));
    EXPECT_FALSE (drop->isInterestedInFileDrag ({ "/x/a.txt" }));

    // The element's own fileTypes replace the library's pattern, so the text file refused above is
    // accepted here.
    auto* any = make<FileDropComponent> ("filedrop", { { "library", "[" + name + "]" }, { "fileTypes", "*" } });
    EXPECT_TRUE (any->isInterestedInFileDrag ({ "/x/a.txt" }));
}

TEST_F (FileDropTypeHandlerTest, TheFirstDroppedFileBecomesTheTextOfTheBoundParameterEvenIndexZero)
{
    auto& handler = handlerFor<corvant::FileDropTypeHandler> ("filedrop");
    auto* zero = make<FileDropComponent> ("filedrop", { { "index", "0" } });
    auto* unbound = make<FileDropComponent> ("filedrop", {});
    ASSERT_NE (zero, nullptr);

    // Three files are dropped and one is used. Text and value lie inside a single gesture, and id
    // 0 counts as a bound parameter.
    handler.filesDropped (zero, { "/x/one.wav", "/x/two.wav", "/x/three.wav" });
    EXPECT_EQ (controller.calls, (std::vector<std::string> { "begin 0", "text 0 /x/one.wav", "value 0 0.000", "end 0" }));

    controller.calls.clear();
    // Without a parameter or without files there is not even an empty gesture.
    handler.filesDropped (unbound, { "/x/one.wav" });
    handler.filesDropped (zero, {});
    EXPECT_TRUE (controller.calls.empty());
}

TEST_F (FileDropTypeHandlerTest, ADropWithoutIndexStillCopiesIntoTheLibrary)
{
    const auto outside = makeTempFolder ("outside");
    const auto source = outside.getChildFile ("Loop.wav");
    source.replaceWithText ("loop");

    auto* drop = make<FileDropComponent> ("filedrop", { { "library", "[" + name + "]" } });
    drop->filesDropped ({ source.getFullPathName() }, 1, 1);

    EXPECT_TRUE (runMessageLoopUntil ([&] { return folder.getChildFile ("Loop.wav").existsAsFile(); }));
    // Leaves a late parameter write time to show up before the log is checked for being empty.
    runMessageLoopFor (50);
    EXPECT_TRUE (controller.calls.empty());
}

TEST (FileDropTypeHandlerWithoutController, MakesNoComponent)
{
    corvant::FileDropTypeHandler handler;
    EXPECT_EQ (handler.addNewComponentFromState (element ("filedrop", {}), nullptr), nullptr);
}

} // namespace
