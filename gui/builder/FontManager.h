#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace corvant
{

/** The process-wide named fonts of the GUI description (the `fonts` section), and the default
    font that unknown names get: the default typeface, plain, height 14.

    Created on first use under a creation lock and deleted when the GUI framework shuts down.
    Used on the message thread only.
*/
class FontManager : public juce::DeletedAtShutdown
{
public:
    FontManager() = default;
    ~FontManager() override;

    /** Makes a font of the typeface, its style and the height, with the extra kerning factor, and
        stores it, replacing an entry of the same name. A typeface compiled into the module (the
        resource "<typeface without spaces>-<style>.ttf" or ".otf") is used before the system's. */
    void addFont (const juce::String& name, const juce::String& typefaceName, const juce::String& styleName,
                  float height, float extraKerning);

    /** The font stored under the name (exact text), else the default font. */
    const juce::Font& getFont (const juce::String& name) const;

    const juce::Font& getDefaultFont() const noexcept { return defaultFont; }

    bool contains (const juce::String& name) const;
    int size() const noexcept { return (int) fonts.size(); }

    /** Drops every named font; the default font stays. */
    void clear() { fonts.clear(); }

    /** The embedded typeface of that name and style: a font file compiled in under that name, else
        a compiled-in face whose own family and style are those (the free faces that stand in for
        the named ones go by their own names); null when there is none. */
    static juce::Typeface::Ptr findEmbeddedTypeface (const juce::String& typefaceName, const juce::String& styleName);

    JUCE_DECLARE_SINGLETON (FontManager, false)

private:
    juce::Font defaultFont { 14.0f };
    std::map<juce::String, juce::Font> fonts;

    JUCE_DECLARE_NON_COPYABLE (FontManager)
};

} // namespace corvant
