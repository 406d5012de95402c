#pragma once

#include <juce_core/juce_core.h>

namespace brackvane_utilities
{

/** Where the maker's web service lives and how the download manager reaches it.

    Every value but the service key has a built-in default and may be replaced by the configuration file
    "Brackvane/BrackvaneWebService.xml" in the user's application data: a root element of any
    name whose attributes "baseURL", "serviceKey", "probeAddresses" (separated by white space),
    "website", "downloadManagerName", "requestTimeOutMs" and "probeTimeOutMs" override the
    defaults. The file is read once, on first use, and again by reload(). The service key is a
    credential of the application supplied with the deployment, only ever in that file: it is sent
    to the service and never logged or shown; without it no request is made.
*/
struct WebServiceConfig
{
    /** The service's base address, ending in "/"; the endpoint is below it. https, or http to
        the loopback host only. */
    juce::String baseURL;

    juce::String serviceKey;

    /** Addresses that tell whether the service can be reached; by default the service's own
        origin. */
    juce::StringArray probeAddresses;

    /** The host name of the maker's web site, as the user should type it. */
    juce::String website;

    /** The name of the maker's download-manager program, as the user knows it. */
    juce::String downloadManagerName;

    /** Connection time-out of a request, and of each connectivity probe. */
    int requestTimeOutMs = 10000;
    int probeTimeOutMs = 3000;

    /** The configuration in force. Any thread. */
    static WebServiceConfig get();

    /** Reads the configuration file again (tests write one, then call this). */
    static void reload();

    /** The configuration file's location. */
    static juce::File configFile();

    /** The built-in values, before the configuration file. */
    static WebServiceConfig defaults();
};

} // namespace brackvane_utilities
