#include "XmlText.h"

namespace brackvane_utilities
{

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text, bool outerElementOnly)
{
    return juce::XmlDocument (text + "\n").getDocumentElement (outerElementOnly);
}

std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    return parseXmlText (file.loadFileAsString());
}

} // namespace brackvane_utilities
