/*
 * Builds the web service settings from built-in defaults overlaid with the attributes of an XML
 * file, and keeps one copy for the whole process. get() fills that copy on first use and returns
 * it by value under a mutex, while reload() replaces it. A missing or unparsable file leaves the
 * plain defaults.
 */
#include "WebServiceConfig.h"

#include "utilities/platform/SpecialFolders.h"

#include <mutex>

namespace brackvane_utilities
{

namespace
{
/** The origin (scheme and authority) of an address, with a final "/". */
juce::String originOf (const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf ("://", true, false);
    const auto authority = address.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);
    return scheme + authority + "/";
}

WebServiceConfig readConfiguration()
{
    auto config = WebServiceConfig::defaults();
    const auto file = WebServiceConfig::configFile();

    if (! file.existsAsFile())
        return config;

    const auto xml = juce::parseXML (file);

    if (xml == nullptr)
        return config;

    auto text = [&] (const char* name, juce::String& target)
    {
        // An absent attribute keeps the default, but one that is present and blank replaces it
        // with an empty text.
        if (xml->hasAttribute (name))
            target = xml->getStringAttribute (name).trim();
    };

    text ("baseURL", config.baseURL);
    text ("serviceKey", config.serviceKey);
    text ("website", config.website);
    text ("downloadManagerName", config.downloadManagerName);

    if (! config.baseURL.endsWithChar ('/'))
        config.baseURL << "/";

    // A blank attribute empties the list. Without the attribute the probe follows baseURL as
    // configured above, so this must come after baseURL is read.
    if (xml->hasAttribute ("probeAddresses"))
    {
        config.probeAddresses.clear();
        config.probeAddresses.addTokens (xml->getStringAttribute ("probeAddresses"), " \t\r\n", {});
        config.probeAddresses.removeEmptyStrings();
    }
    else
    {
        config.probeAddresses = { originOf (config.baseURL) };
    }

    // Out-of-range values are clamped: 50 becomes 100 and 90000 becomes 60000.
    config.requestTimeOutMs = juce::jlimit (100, 60000, xml->getIntAttribute ("requestTimeOutMs", config.requestTimeOutMs));
    config.probeTimeOutMs = juce::jlimit (100, 60000, xml->getIntAttribute ("probeTimeOutMs", config.probeTimeOutMs));
    return config;
}

struct Current
{
    std::mutex lock;
    bool loaded = false;
    WebServiceConfig config;
};

Current& current()
{
    static Current instance;
    return instance;
}
} // namespace

WebServiceConfig WebServiceConfig::defaults()
{
    WebServiceConfig config;
    config.baseURL = "https://www.brackvane.com/";
    config.probeAddresses = { originOf (config.baseURL) };
    config.website = "www.brackvane.com";
    config.downloadManagerName = "Brackvane Download Manager";
    return config;
}

juce::File WebServiceConfig::configFile()
{
    return SpecialFolders::userApplicationData().getChildFile ("Brackvane").getChildFile ("BrackvaneWebService.xml");
}

WebServiceConfig WebServiceConfig::get()
{
    auto& c = current();
    const std::lock_guard<std::mutex> guard (c.lock);

    // Loading inside the lock makes simultaneous first callers share one read of the file.
    if (! c.loaded)
    {
        c.config = readConfiguration();
        c.loaded = true;
    }

    return c.config;
}

void WebServiceConfig::reload()
{
    // Read before locking, so that get() does not wait for the disk once a configuration is
    // loaded.
    auto config = readConfiguration();
    auto& c = current();
    const std::lock_guard<std::mutex> guard (c.lock);
    c.config = std::move (config);
    c.loaded = true;
}

} // namespace brackvane_utilities
