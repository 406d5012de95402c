/*
 * Stores fonts by name and finds typefaces compiled into the module. addFont asks
 * findEmbeddedTypeface first and turns to the system's typeface only when that returns null;
 * getFont then serves the stored result. Typefaces are cached in a static map apart from the named
 * fonts, so clear() does not unload them.
 */
#include "FontManager.h"

#include "utilities/EmbeddedResources.h"
#include "utilities/TextHelpers.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (FontManager)

FontManager::~FontManager()
{
    // Resets the singleton's pointer, which would otherwise still refer to the deleted object.
    clearSingletonInstance();
}

void FontManager::addFont (const juce::String& name, const juce::String& typefaceName, const juce::String& styleName,
                           float height, float extraKerning)
{
    const auto embedded = findEmbeddedTypeface (typefaceName, styleName);
    juce::Font font = embedded != nullptr ? juce::Font (embedded).withHeight (height) : juce::Font (typefaceName, styleName, height);
    font.setExtraKerningFactor (extraKerning);
    fonts.insert_or_assign (name, font);
}

const juce::Font& FontManager::getFont (const juce::String& name) const
{
    const auto found = fonts.find (name);
    // The reference points into the map: adding a font under the same name changes the font behind
    // it, and clear() leaves it dangling. Callers that keep a font should copy it.
    return found != fonts.end() ? found->second : defaultFont;
}

juce::Typeface::Ptr FontManager::findEmbeddedTypeface (const juce::String& typefaceName, const juce::String& styleName)
{
    if (typefaceName.isEmpty())
        return nullptr;

    // Loaded once per process and shared by every font made of them.
    static std::map<juce::String, juce::Typeface::Ptr> loaded;
    // The stem is also the cache key: "Open Sans" with "Semibold" gives "OpenSans-Semibold", and
    // an empty style gives "OpenSans-Regular".
    const auto stem = typefaceName.removeCharacters (" ") + "-" + (styleName.isNotEmpty() ? styleName : juce::String ("Regular"));

    // A null typeface is cached too, so a face that is not embedded is searched for only once.
    if (const auto found = loaded.find (stem); found != loaded.end())
        return found->second;

    juce::Typeface::Ptr typeface;

    for (const auto* extension : { ".ttf", ".otf" })
    {
        int size = 0;
        const auto resource = brackvane_utilities::makeSafeIdentifier (stem + extension);

        if (const char* data = brackvane_utilities::lookUpEmbeddedResource (resource.toRawUTF8(), size); data != nullptr && size > 0)
        {
            typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
            // The first resource found ends the search, .ttf before .otf. If no typeface can be
            // made from it, the pointer stays null and the faces below are tried.
            break;
        }
    }

    if (typeface == nullptr)
    {
        // The free faces that stand in for the named ones go by their own family names.
        static const char* const fontResources[] = { "NumansRegular_otf", "KnockoutHTF51Middleweight_otf", "TitilliumWebRegular_ttf",
                                                     "TitilliumWebBold_ttf", "TitilliumWebLight_ttf", "Days_otf",
                                                     "OpenSansSemibold_ttf", "PoppinsRegular_ttf" };
        const auto style = styleName.isNotEmpty() ? styleName : juce::String ("Regular");

        for (const auto* resource : fontResources)
        {
            int size = 0;

            if (const char* data = brackvane_utilities::lookUpEmbeddedResource (resource, size); data != nullptr && size > 0)
            {
                auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

                // These resources are not named after the requested face, so each is loaded and
                // asked for its own family and style; both must match exactly.
                if (face != nullptr && face->getName() == typefaceName && face->getStyle() == style)
                {
                    typeface = face;
                    break;
                }
            }
        }
    }

    loaded[stem] = typeface;
    return typeface;
}

bool FontManager::contains (const juce::String& name) const
{
    return fonts.count (name) != 0;
}

} // namespace corvant
