/*
 * Builds requests to the web service, sends them and turns the replies into tokens, text or XML.
 * Requests start from createBaseRequestURL, and openRequestStream sends them, handling redirects
 * itself so that each address is checked before anything goes out. Replies pass through replyText
 * and then parseReply, which bound size, encoding and depth. Failures come back as an empty
 * stream, text or result, so callers test for emptiness.
 */
#include "WebApiClient.h"
#include "WebServiceConfig.h"

#include "utilities/TextHelpers.h"
#include "utilities/XmlText.h"
#include "utilities/platform/ExternalOpener.h"

namespace brackvane_utilities
{

namespace
{
constexpr int maxRedirects = 5;

bool isRedirect (int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

/** The address a Location header leads to, seen from `from`. */
juce::String resolveLocation (const juce::URL& from, const juce::String& location)
{
    if (location.contains ("://"))
        return location;

    const auto address = from.toString (false);
    const auto origin = address.upToFirstOccurrenceOf ("://", true, false)
                        + address.fromFirstOccurrenceOf ("://", false, false).upToFirstOccurrenceOf ("/", false, false);

    // A location such as "/x/y" replaces the whole path and keeps scheme, host and port. Anything
    // else replaces only the last part of the current path.
    if (location.startsWithChar ('/'))
        return origin + location;

    return from.getParentURL().getChildURL (location).toString (false);
}

/** Scheme, host and port of an address, in small letters, the port spelt out. */
juce::String originOf (const juce::String& address)
{
    const auto scheme = address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    auto authority = address.fromFirstOccurrenceOf ("://", false, false)
                         .upToFirstOccurrenceOf ("/", false, false)
                         .upToFirstOccurrenceOf ("?", false, false)
                         .upToFirstOccurrenceOf ("#", false, false)
                         .toLowerCase();

    // Spelling out the port makes an address without one equal to the same address with ":443" or
    // ":80". Looking only behind the last "]" keeps the colons inside an IPv6 address from passing
    // for a port; without a bracket the whole authority is searched.
    if (! authority.fromLastOccurrenceOf ("]", false, false).containsChar (':'))
        authority << (scheme == "https" ? ":443" : scheme == "http" ? ":80" : ":");

    return scheme + "://" + authority;
}

/** The same request (its body parameters) sent to another address. */
juce::URL withSameParameters (const juce::URL& request, const juce::String& address)
{
    juce::URL next (address);
    const auto& names = request.getParameterNames();
    const auto& values = request.getParameterValues();

    // URL objects are immutable, so each parameter yields a new one. The order of the original
    // request is kept.
    for (int i = 0; i < names.size(); ++i)
        next = next.withParameter (names[i], values[i]);

    return next;
}

juce::String readReply (const juce::URL& url)
{
    auto stream = openRequestStream (url);

    if (stream == nullptr)
        return {};

    // One byte more than allowed tells a reply that is too long.
    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes, (ssize_t) maxReplyBytes + 1);
    return replyText (bytes.getData(), bytes.getSize());
}
} // namespace

juce::String replyText (const void* data, size_t numBytes)
{
    // The size is checked first, so the encoding test never runs over an oversized block and the
    // cast to int below cannot overflow. Malformed bytes are refused rather than converted to
    // replacement characters.
    if (numBytes == 0 || numBytes > (size_t) maxReplyBytes || ! isStrictUtf8 (data, numBytes))
        return {};

    return juce::String::fromUTF8 (static_cast<const char*> (data), (int) numBytes);
}

std::unique_ptr<juce::XmlElement> parseReply (const juce::String& text)
{
    // The limit is measured in UTF-8 bytes, not characters, to match replyText: a character
    // outside ASCII counts as two to four.
    if (text.isEmpty() || text.getNumBytesAsUTF8() > (size_t) maxReplyBytes)
        return nullptr;

    return parseXmlText (text, false, maxReplyDepth);
}

juce::String getServiceKey()
{
    return WebServiceConfig::get().serviceKey;
}

juce::URL createBaseRequestURL()
{
    // This is a body parameter whose name includes the colon and whose value starts with a space.
    // The actual HTTP header is added in openRequestStream.
    return juce::URL (WebServiceConfig::get().baseURL + "api/apprequests.php")
        .withParameter ("Authorization:", " Bearer " + getServiceKey());
}

juce::URL createRequestURL (const juce::String& requestName, const juce::String& token)
{
    return createBaseRequestURL().withParameter ("request", requestName).withParameter ("token", token);
}

std::unique_ptr<juce::WebInputStream> openRequestStream (const juce::URL& url)
{
    // Without a key nothing is sent at all.
    if (getServiceKey().isEmpty())
        return {};

    const auto timeOut = WebServiceConfig::get().requestTimeOutMs;
    const auto header = "Authorization: Bearer " + getServiceKey();
    // Fixed from the first address, so a chain of redirects cannot move the origin step by step.
    const auto origin = originOf (url.toString (false));
    auto request = url;

    // Runs at most six times: the first request and five redirects. A sixth redirect ends the loop
    // and gives an empty result.
    for (int hop = 0; hop <= maxRedirects; ++hop)
    {
        // Every request carries the key (and maybe a password): it goes to the service's
        // origin only.
        if (! ExternalOpener::isAllowedWebAddress (request.toString (false)) || originOf (request.toString (false)) != origin)
            return {};

        // Declared inside the loop so that each hop starts at zero with no headers left from the
        // previous answer. A status still at zero fails the range test below.
        int status = 0;
        juce::StringPairArray responseHeaders;
        auto stream = request.createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inPostData)
                                                     .withExtraHeaders (header)
                                                     .withConnectionTimeoutMs (timeOut)
                                                     .withNumRedirectsToFollow (0)
                                                     .withStatusCode (&status)
                                                     .withResponseHeaders (&responseHeaders));

        // A redirect without a body may come back without a stream; its status and headers
        // are filled in either way.
        if (isRedirect (status))
        {
            const auto location = responseHeaders["Location"].trim();

            if (location.isEmpty())
                return {};

            // The next hop repeats the POST with all its parameters, whatever the redirect status.
            // The new address is checked at the top of the loop.
            request = withSameParameters (request, resolveLocation (request, location));
            continue;
        }

        auto* web = dynamic_cast<juce::WebInputStream*> (stream.get());

        if (web == nullptr || status < 200 || status >= 300)
            return {};

        // Ownership moves only after the cast and status tests have passed; on the earlier return
        // the original pointer still deletes the stream.
        stream.release();
        return std::unique_ptr<juce::WebInputStream> (web);
    }

    return {};
}

AuthTokenResult createAuthToken (const juce::String& userName, const juce::String& password)
{
    const auto url = createBaseRequestURL()
                         .withParameter ("request", "createAuthToken")
                         .withParameter ("username", userName)
                         .withParameter ("pw", password);

    const auto xml = parseReply (readReply (url));

    // A failed connection, an unusable reply and malformed XML all end here as a failure with an
    // empty message, leaving the wording to the caller.
    if (xml == nullptr)
        return {};

    // Success follows from the tag alone, so the value is empty if the attribute is missing; the
    // caller has to check it.
    if (xml->getTagName().equalsIgnoreCase ("TOKEN"))
        return { true, xml->getStringAttribute ("token") };

    if (xml->getTagName().equalsIgnoreCase ("ERROR"))
        return { false, xml->getStringAttribute ("error") };

    return {};
}

AuthTokenResult refreshAuthToken (const juce::String& token)
{
    const auto xml = parseReply (readReply (createRequestURL ("refreshAuthToken", token)));

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("STATUS"))
        return {};

    const auto status = xml->getStringAttribute ("status");

    // A valid token is returned as it was sent, so the caller can store the value the same way in
    // both successful cases. Unlike the tag name, the status is compared with exact case.
    if (status == "valid")
        return { true, token };

    if (status == "refreshed")
        return { true, xml->getStringAttribute ("token") };

    if (status == "expired")
        return { false, juce::translate ("Session expired") };

    return {};
}

bool isInternetAvailable()
{
    const auto config = WebServiceConfig::get();

    for (const auto& address : config.probeAddresses)
    {
        // An address that may not be contacted is skipped, and the remaining ones are still tried.
        if (! ExternalOpener::isAllowedWebAddress (address))
            continue;

        // The stream is a temporary that closes at once, and the first address to give one ends
        // the search. If none does, the call may take about one time-out per address.
        if (juce::URL (address).createInputStream (juce::URL::InputStreamOptions (juce::URL::ParameterHandling::inAddress)
                                                       .withConnectionTimeoutMs (config.probeTimeOutMs))
            != nullptr)
            return true;
    }

    return false;
}

} // namespace brackvane_utilities
