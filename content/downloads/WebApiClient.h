#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace brackvane_utilities
{

/** The answer to a sign-in request: the token when `succeeded`, else a message for the user
    (possibly empty). */
struct AuthTokenResult
{
    bool succeeded = false;
    juce::String value;
};

// The client of the maker's web service. One endpoint ("api/apprequests.php" below the
// configured base address); every request is a POST whose parameters travel in the body, with
// the service key in a header and as the first parameter. These functions block their thread
// while the network is used, keep no state and never throw: call them off the message thread.

/** The service key (from WebServiceConfig). */
juce::String getServiceKey();

/** The endpoint with its first body parameter, "Authorization:" = " Bearer " + key. */
juce::URL createBaseRequestURL();

/** The base URL plus "request" and "token". */
juce::URL createRequestURL (const juce::String& requestName, const juce::String& token);

/** Sends the request as a POST (parameters in the body, the key in an "Authorization" header,
    the configured connection time-out). Redirects are followed by hand, at most 5, and only
    within the request's own origin (scheme, host and port): the key and the body never go to
    another host. Every address must be one a request may go to: https, or plain http to the
    loopback host. Empty when no connection could be made, an address is not allowed, a redirect
    leaves the origin, or the final answer is not a 2xx. */
std::unique_ptr<juce::WebInputStream> openRequestStream (const juce::URL& url);

/** The longest reply of the service that is read; a longer one is refused unparsed. */
constexpr int maxReplyBytes = 4 * 1024 * 1024;

/** The deepest nesting a reply may have (the product list is two deep). */
constexpr int maxReplyDepth = 16;

/** The bytes of a reply as text; empty when there are more than maxReplyBytes or they are not
    strict UTF-8. */
juce::String replyText (const void* data, size_t numBytes);

/** A reply's text as XML: no document type, no entities, at most maxReplyDepth deep, at most
    maxReplyBytes long; null otherwise. */
std::unique_ptr<juce::XmlElement> parseReply (const juce::String& text);

/** "createAuthToken": a "TOKEN" root gives its "token"; an "ERROR" root fails with its "error". */
AuthTokenResult createAuthToken (const juce::String& userName, const juce::String& password);

/** "refreshAuthToken": "STATUS" "valid" gives the token sent, "refreshed" the new "token",
    "expired" fails with "Session expired"; anything else fails with an empty value. */
AuthTokenResult refreshAuthToken (const juce::String& token);

/** Whether one of the configured probe addresses (by default the service's own origin) can be
    reached, tried in order with a short connection time-out; nothing is read. */
bool isInternetAvailable();

} // namespace brackvane_utilities
