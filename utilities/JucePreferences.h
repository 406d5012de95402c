#pragma once

#include "Preferences.h"

#include <juce_data_structures/juce_data_structures.h>

namespace brackvane_utilities
{

/** A preferences backend on a JUCE properties file: <user configuration folder>/<company>/
    <product>.settings, written by save(). Bools and ints are stored as int properties, floats and
    doubles as double properties, texts as text. Every typed operation answers true; a getter of a
    missing key returns the caller's value as it was.

    The registry backend is the one the product uses; this one is kept for hosts or tools that
    prefer a plain file.
*/
class JucePreferences : public Preferences::NativePreferences
{
public:
    JucePreferences (const std::string& identifier, const std::string& company, const std::string& product);
    ~JucePreferences() override;

    bool save() override;
    void clear() override;
    void removeValue (const std::string& key) override;
    bool setBool (const std::string& key, bool value) override;
    bool getBool (const std::string& key, bool& value) override;
    bool setInt (const std::string& key, std::int32_t value) override;
    bool getInt (const std::string& key, std::int32_t& value) override;
    bool setUnsigned (const std::string& key, std::uint32_t value) override;
    bool getUnsigned (const std::string& key, std::uint32_t& value) override;
    bool setFloat (const std::string& key, float value) override;
    bool getFloat (const std::string& key, float& value) override;
    bool setDouble (const std::string& key, double value) override;
    bool getDouble (const std::string& key, double& value) override;
    bool setString (const std::string& key, const std::string& value) override;
    bool getString (const std::string& key, std::string& value) override;

    juce::File getFile() const;

private:
    std::string name;
    juce::PropertiesFile::Options options;
    std::unique_ptr<juce::PropertiesFile> properties;
};

} // namespace brackvane_utilities
