#include "FontManager.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (FontManager)

FontManager::~FontManager()
{
    clearSingletonInstance();
}

void FontManager::addFont (const juce::String& name, const juce::String& typefaceName, const juce::String& styleName,
                           float height, float extraKerning)
{
    juce::Font font (typefaceName, styleName, height);
    font.setExtraKerningFactor (extraKerning);
    fonts.insert_or_assign (name, font);
}

const juce::Font& FontManager::getFont (const juce::String& name) const
{
    const auto found = fonts.find (name);
    return found != fonts.end() ? found->second : defaultFont;
}

bool FontManager::contains (const juce::String& name) const
{
    return fonts.count (name) != 0;
}

} // namespace corvant
