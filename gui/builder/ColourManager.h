#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace corvant
{

/** The process-wide named colours of the GUI description (the `colours` section).

    Created on first use under a creation lock and deleted when the GUI framework shuts down.
    Used on the message thread only.
*/
class ColourManager : public juce::DeletedAtShutdown
{
public:
    ColourManager() = default;
    ~ColourManager() override;

    /** Stores the colour, replacing an entry of the same name. */
    void addColour (const juce::String& name, juce::Colour colour);

    /** The colour stored under the name (exact text), else `fallback`. */
    juce::Colour getColour (const juce::String& name, juce::Colour fallback) const;

    bool contains (const juce::String& name) const;
    int size() const noexcept { return (int) colours.size(); }
    void clear() { colours.clear(); }

    JUCE_DECLARE_SINGLETON (ColourManager, false)

private:
    std::map<juce::String, juce::Colour> colours;

    JUCE_DECLARE_NON_COPYABLE (ColourManager)
};

} // namespace corvant
