/*
 * Checks the registries that GUI elements look up by name, and the cache that decodes embedded
 * images. They differ on duplicates: look-and-feels and images keep the first entry of a name,
 * while colours and fonts take the latest. Unknown names give a null pointer, the caller's
 * fallback colour, a default font or the null image. The registries are shared by the whole
 * process, so the tests clear them or use a name of their own to stay independent of each other.
 */
#include "GuiTestKit.h"

#include "gui/builder/ColourManager.h"
#include "gui/builder/FontManager.h"
#include "gui/builder/ImageManager.h"
#include "gui/builder/LookAndFeelManager.h"
#include "utilities/BinaryDataImageCache.h"

#include <gtest/gtest.h>

using namespace corvant;

namespace
{
// Counts its live instances in an int owned by the test, which shows whether the registry kept or
// deleted an object. The int must outlive each instance, since the destructor writes to it.
struct CountedLookAndFeel : juce::LookAndFeel_V4
{
    explicit CountedLookAndFeel (int& liveCount) : live (liveCount) { ++live; }
    ~CountedLookAndFeel() override { --live; }
    int& live;
};
}

TEST (LookAndFeelManager, AFirstRegistrationStaysAndADuplicateIsDeleted)
{
    int live = 0;
    auto* manager = LookAndFeelManager::getInstance();
    // A random suffix keeps the name from meeting an entry that is already in the shared registry.
    const juce::String name = "TestLookAndFeel-" + juce::String::toHexString (juce::Random().nextInt64());

    auto* first = manager->registerLookAndFeel (name, std::make_unique<CountedLookAndFeel> (live));
    ASSERT_NE (first, nullptr);
    // The count goes to 2 while the argument exists and back to 1 once the registry has turned it
    // down; the caller gets the stored object instead of the one it passed.
    EXPECT_EQ (manager->registerLookAndFeel (name, std::make_unique<CountedLookAndFeel> (live)), first);
    EXPECT_EQ (live, 1) << "the second look-and-feel is neither stored nor leaked";

    EXPECT_EQ (manager->registerAndMakeDefault (name, std::make_unique<CountedLookAndFeel> (live)), first);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first) << "the first one is made the default again";
    EXPECT_EQ (manager->getLookAndFeel (name.toUpperCase()), nullptr) << "names are matched by exact text";

    // Deleting the registry (as the framework's shut-down does) restores the framework's default
    // before the registered look-and-feels go.
    delete manager;
    EXPECT_EQ (live, 0);
    // `first` points to a deleted object by now, so only its address may be compared.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), first);
    EXPECT_EQ (LookAndFeelManager::getInstanceWithoutCreating(), nullptr);
    // getInstance() builds a fresh registry after the deletion, so code that runs later can still
    // register its look-and-feels.
    EXPECT_EQ (LookAndFeelManager::getInstance()->getLookAndFeel (name), nullptr) << "a new registry starts empty";
}

TEST (ColourAndFontManager, ASecondEntryReplacesTheFirstAndUnknownNamesGetTheDefaults)
{
    auto* colours = ColourManager::getInstance();
    colours->addColour ("accent", juce::Colour (0xff102030));
    colours->addColour ("accent", juce::Colour (0xff405060));
    EXPECT_EQ (colours->getColour ("accent", {}), juce::Colour (0xff405060));
    // The capital letter makes this a different name, so the fallback passed as second argument
    // comes back.
    EXPECT_EQ (colours->getColour ("Accent", juce::Colours::red), juce::Colours::red);

    auto* fonts = FontManager::getInstance();
    fonts->addFont ("title", "Sans", "Bold", 20.0f, 0.0f);
    fonts->addFont ("title", "Sans", "Regular", 24.0f, 0.1f);
    EXPECT_FLOAT_EQ (fonts->getFont ("title").getHeight(), 24.0f);
    EXPECT_FLOAT_EQ (fonts->getFont ("title").getExtraKerningFactor(), 0.1f);
    EXPECT_FLOAT_EQ (fonts->getFont ("no such font").getHeight(), 14.0f);

    // Both registries outlive this test, so its entries are taken out again.
    colours->clear();
    fonts->clear();
    EXPECT_FALSE (colours->contains ("accent"));
    EXPECT_FLOAT_EQ (fonts->getFont ("title").getHeight(), 14.0f) << "the default font outlives a clear";
}

TEST (FontManager, FacesCompiledIntoTheModuleAreFoundByTypefaceAndStyle)
{
    auto* fonts = FontManager::getInstance();
    fonts->addFont ("caption", "Titillium Web", "Regular", 13.0f, 0.05f);
    const auto& font = fonts->getFont ("caption");

    // Lato stands in for that face; the system does not know either name.
    const auto embedded = FontManager::findEmbeddedTypeface ("Titillium Web", "Regular");
    ASSERT_NE (embedded, nullptr);
    EXPECT_EQ (font.getTypefacePtr(), embedded);
    EXPECT_EQ (embedded->getName(), "Lato");
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), 0.05f);
    // The typeface name must lead to the same result with and without its space.
    EXPECT_EQ (FontManager::findEmbeddedTypeface ("Titillium Web", "Bold"), FontManager::findEmbeddedTypeface ("TitilliumWeb", "Bold"));
    EXPECT_EQ (FontManager::findEmbeddedTypeface ("No Such Face", "Regular"), nullptr);
    fonts->clear();
}

TEST (ImageManager, EmbeddedImagesByTheirSafeNameThenFilesInTheResourcesFolder)
{
    auto* images = ImageManager::getInstance();
    // Since the first image of a name stays, an "algorithms" entry left from earlier would win
    // over the one added below.
    images->clear();

    // "Algorithms 2.png" is compiled in as Algorithms_2_png.
    EXPECT_TRUE (images->addImage ("algorithms", "Algorithms 2.png"));
    EXPECT_TRUE (images->getImage ("algorithms").isValid());

    // The first image of a name stays.
    const auto first = images->getImage ("algorithms");
    images->addImage ("algorithms", "Algorithms.png");
    // juce::Image is a handle to shared pixel data, so equal pointers mean the same picture and
    // not merely an equal one.
    EXPECT_EQ (images->getImage ("algorithms").getPixelData(), first.getPixelData());

    // A file below Resources beside the module.
    vantor_test::FileBesideModule png ("test-image", ".png", "Resources");
    {
        juce::Image picture (juce::Image::ARGB, 3, 2, true);
        picture.setPixelAt (1, 1, juce::Colours::red);
        // The stream lives in this inner block so that it is flushed and closed before addImage
        // reads the file.
        juce::FileOutputStream out (png.file);
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (picture, out));
    }
    EXPECT_TRUE (images->addImage ("fromFile", png.getFileName()));
    // The picture was written 3 wide and 2 high, so a width of 3 shows that the file itself was
    // decoded.
    EXPECT_EQ (images->getImage ("fromFile").getWidth(), 3);

    // Neither embedded nor a file: not registered, and the lookup gives the null image.
    EXPECT_FALSE (images->addImage ("missing", "no-such-image.png"));
    EXPECT_FALSE (images->contains ("missing"));
    EXPECT_TRUE (images->getImage ("missing").isNull());

    // A file that does not decode is not registered either.
    vantor_test::FileBesideModule junk ("test-junk", ".png", "Resources");
    junk.file.replaceWithText ("not an image");
    EXPECT_FALSE (images->addImage ("junk", junk.getFileName()));
    images->clear();
}

TEST (BinaryDataImageCache, DecodesAResourceOnceAndRemembersFailures)
{
    auto* cache = corvant::getOrCreateBinaryDataImageCache();

    // The cache takes the compiled-in resource name, with an underscore, where ImageManager above
    // takes the file name.
    const auto image = cache->getImage ("Algorithms_png");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (cache->getImage ("Algorithms_png").getPixelData(), image.getPixelData()) << "the same image object again";

    // An embedded resource that is no image is remembered as the null image; no resource at all
    // gives the null image as well.
    EXPECT_TRUE (cache->getImage ("vantor2_bin").isNull());
    // Asked a second time on purpose: this call meets a name whose failure is already remembered.
    EXPECT_TRUE (cache->getImage ("vantor2_bin").isNull());
    EXPECT_TRUE (cache->getImage ("Algorithms.png").isNull()) << "the name is used as given, not made safe";
}
