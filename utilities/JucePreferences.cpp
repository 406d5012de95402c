/*
 * Keeps typed settings in a juce::PropertiesFile under keys given as UTF-8 text. The constructor
 * settles the options and the file; after that the setters and getters work on the values the
 * properties object holds in memory, and save() writes them out. Getters pass the caller's
 * variable in as the default, so a missing key cannot be told from a stored value equal to that
 * default.
 */
#include "JucePreferences.h"

#include "platform/SpecialFolders.h"

namespace brackvane_utilities
{
namespace
{
// The juce::String constructor that takes a plain char pointer expects ASCII, so keys, texts and
// folder names that may hold other characters are decoded here.
juce::String fromUTF8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.c_str(), static_cast<int> (text.size()));
}
} // namespace

JucePreferences::JucePreferences (const std::string& identifier, const std::string& company, const std::string& product)
    : name (identifier)
{
    options.applicationName = fromUTF8 (product);
    options.folderName = fromUTF8 (company);
    options.filenameSuffix = ".settings";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1; // only save() writes

    // An explicit file: the framework's default location on Linux is the home folder itself.
    const auto file = SpecialFolders::userApplicationData()
                          .getChildFile (options.folderName)
                          .getChildFile (options.applicationName + options.filenameSuffix);
    // The options have to be filled in before this point: the path is built from two of them, and
    // the properties object takes its storage format and saving delay from them.
    properties = std::make_unique<juce::PropertiesFile> (file, options);
}

JucePreferences::~JucePreferences() = default;

juce::File JucePreferences::getFile() const { return properties->getFile(); }

bool JucePreferences::save() { return properties->save(); }
void JucePreferences::clear() { properties->clear(); }
void JucePreferences::removeValue (const std::string& key) { properties->removeValue (fromUTF8 (key)); }

bool JucePreferences::setBool (const std::string& key, bool value)
{
    properties->setValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::getBool (const std::string& key, bool& value)
{
    value = properties->getBoolValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::setInt (const std::string& key, std::int32_t value)
{
    properties->setValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::getInt (const std::string& key, std::int32_t& value)
{
    // The default only stands in for a missing key; a stored text that does not start with a
    // number reads as 0.
    value = properties->getIntValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::setUnsigned (const std::string& key, std::uint32_t value)
{
    // The value is stored as the int with the same 32 bits: 4294967295 goes in as -1, and the cast
    // in getUnsigned turns -1 back into 4294967295.
    properties->setValue (fromUTF8 (key), static_cast<int> (value));
    return true;
}

bool JucePreferences::getUnsigned (const std::string& key, std::uint32_t& value)
{
    value = static_cast<std::uint32_t> (properties->getIntValue (fromUTF8 (key), static_cast<int> (value)));
    return true;
}

bool JucePreferences::setFloat (const std::string& key, float value)
{
    properties->setValue (fromUTF8 (key), static_cast<double> (value));
    return true;
}

bool JucePreferences::getFloat (const std::string& key, float& value)
{
    // Widening a float to double is exact, so the default survives the trip to double and back.
    value = static_cast<float> (properties->getDoubleValue (fromUTF8 (key), value));
    return true;
}

bool JucePreferences::setDouble (const std::string& key, double value)
{
    properties->setValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::getDouble (const std::string& key, double& value)
{
    value = properties->getDoubleValue (fromUTF8 (key), value);
    return true;
}

bool JucePreferences::setString (const std::string& key, const std::string& value)
{
    properties->setValue (fromUTF8 (key), fromUTF8 (value));
    return true;
}

bool JucePreferences::getString (const std::string& key, std::string& value)
{
    value = properties->getValue (fromUTF8 (key), fromUTF8 (value)).toStdString();
    return true;
}

} // namespace brackvane_utilities
