/*
 * Checks the web API client by the requests it really sends and by how it reads the answers. A
 * test sets the fixture's script, calls the client and then compares the result, the server's
 * request log or both. A result carries a success flag and a value, which is the token on success
 * and the service's text, if there is one, on failure. Request counts matter as much as results
 * here, since they show whether a redirect was followed or a call was held back. Some tests
 * rewrite the configuration first, and that has to happen before the call it is meant to affect.
 */
#include "WebServiceFixture.h"

#include "content/downloads/WebApiClient.h"

#include <chrono>
#include <future>
#include <optional>
#include <thread>

using namespace brackvane_utilities;
using vantor_test::LoopbackHttpServer;

namespace
{
// Has to equal the service key in the configuration these tests run under, because headers and
// bodies are compared with it character by character.
const juce::String key = "TestKey0123456789abcdefghijklmnopqrstuvw";

// TEST_F uses the fixture's name as the suite name, so this empty type makes the tests report as
// WebApiClient.
struct WebApiClient : vantor_test::WebServiceFixture {};
} // namespace

TEST_F (WebApiClient, RequestsArePostsWithTheKeyInHeaderAndFirstBodyField)
{
    script = [] (const LoopbackHttpServer::Request&) { return reply ("<TOKEN token=\"t\"/>"); };

    createAuthToken ("user@example.com", "");
    refreshAuthToken ("a b&c");

    const auto requests = server.getRequests();
    // ASSERT rather than EXPECT, because the lines below index both requests.
    ASSERT_EQ (requests.size(), 2u);

    for (const auto& r : requests)
    {
        EXPECT_EQ (r.method, "POST");
        EXPECT_EQ (r.path, "/api/apprequests.php");
        EXPECT_EQ (r.headers["Authorization"], "Bearer " + key);
    }

    // An empty password is still sent, as a bare name.
    EXPECT_EQ (requests[0].body, "Authorization%3A=%20Bearer%20" + key + "&request=createAuthToken&username=user%40example.com&pw");
    // The space and the "&" of the token are escaped as %20 and %26, so the token can't break into
    // two parameters.
    EXPECT_EQ (requests[1].body, "Authorization%3A=%20Bearer%20" + key + "&request=refreshAuthToken&token=a%20b%26c");
    // Decoding gives the first field the name "Authorization:" and a value that begins with a
    // space, which is why the text reads ":= Bearer".
    EXPECT_EQ (requests[1].formFields().joinIntoString ("\n"), "Authorization:= Bearer " + key + "\nrequest=refreshAuthToken\ntoken=a b&c");
}

TEST_F (WebApiClient, WithoutAConfiguredKeyNothingIsSent)
{
    // The server would answer with a good token, so a failure can only come from the client
    // declining to send.
    script = [] (const LoopbackHttpServer::Request&) { return reply ("<TOKEN token=\"t\"/>"); };
    auto xml = juce::parseXML (WebServiceConfig::configFile());
    ASSERT_NE (xml, nullptr);
    xml->removeAttribute ("serviceKey");
    ASSERT_TRUE (xml->writeTo (WebServiceConfig::configFile()));
    // The attribute was removed in the file on disk, so the configuration has to be read again
    // before the calls below.
    WebServiceConfig::reload();

    EXPECT_FALSE (createAuthToken ("u", "p").succeeded);
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (WebApiClient, SignInRepliesAreReadAsTheServiceMeansThem)
{
    struct Case { const char* body; int status; bool succeeded; const char* value; };
    // An error element passes its text on as the value, while an answer of an unexpected kind
    // leaves the value empty. A TOKEN element without a token still counts as success, with an
    // empty value.
    const Case cases[] = {
        { "<TOKEN token=\"tok-1\"/>", 200, true, "tok-1" },
        { "<token token=\"tok-2\"/>", 200, true, "tok-2" },            // tag names ignore case
        { "<TOKEN/>", 200, true, "" },
        { "<ERROR error=\"Wrong password\"/>", 200, false, "Wrong password" },
        { "<STATUS status=\"valid\"/>", 200, false, "" },
        { "no xml at all", 200, false, "" },
        { "", 200, false, "" },
        { "<html><body>Server Error</body></html>", 200, false, "" },
        { "<TOKEN token=\"from-an-error-page\"/>", 500, false, "" },    // an HTTP error is no answer
    };

    for (const auto& c : cases)
    {
        // The lambda refers to this round's case, so it must be replaced before any request made
        // after the round; each round does so first.
        script = [&] (const LoopbackHttpServer::Request&) { return reply (c.body, c.status); };
        const auto result = createAuthToken ("u", "p");
        EXPECT_EQ (result.succeeded, c.succeeded) << c.body;
        EXPECT_EQ (result.value, c.value) << c.body;
    }
}

TEST_F (WebApiClient, TokenCheckRepliesAreReadAsTheServiceMeansThem)
{
    struct Case { const char* body; bool succeeded; const char* value; };
    // "valid" gives back the token that was passed in, "stored", and "refreshed" gives the new one
    // from the reply. "expired" fails with a text of its own, and other answers fail with an empty
    // value.
    const Case cases[] = {
        { "<STATUS status=\"valid\"/>", true, "stored" },
        { "<status status=\"valid\"/>", true, "stored" },
        { "<STATUS status=\"refreshed\" token=\"renewed\"/>", true, "renewed" },
        { "<STATUS status=\"expired\"/>", false, "Session expired" },
        { "<STATUS status=\"Valid\"/>", false, "" },                    // values are compared exactly
        { "<STATUS/>", false, "" },
        { "<TOKEN token=\"x\"/>", false, "" },
        { "ERROR=nope", false, "" },
    };

    for (const auto& c : cases)
    {
        script = [&] (const LoopbackHttpServer::Request&) { return reply (c.body); };
        const auto result = refreshAuthToken ("stored");
        EXPECT_EQ (result.succeeded, c.succeeded) << c.body;
        EXPECT_EQ (result.value, c.value) << c.body;
    }
}

TEST_F (WebApiClient, RedirectsAreFollowedOnlyToAllowedAddressesAndAtMostFiveTimes)
{
    // Builds an empty reply that points to the given address. The status can be chosen because 307
    // requires the method and body to be repeated.
    const auto redirect = [] (const juce::String& location, int status = 302)
    {
        auto r = reply ({}, status);
        r.headers.set ("Location", location);
        return r;
    };

    script = [&] (const LoopbackHttpServer::Request& r)
    {
        if (r.path == "/api/apprequests.php")
            return redirect ("/moved/here.php", 307);

        // Echoes the user name from the body, so getting "sam" back proves that the body survived
        // the redirect.
        return reply ("<TOKEN token=\"" + r.field ("username") + "\"/>");
    };

    EXPECT_EQ (createAuthToken ("sam", "pw").value, "sam");
    auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 2u);
    EXPECT_EQ (requests[1].path, "/moved/here.php");
    EXPECT_EQ (requests[1].body, requests[0].body);
    EXPECT_EQ (requests[1].headers["Authorization"], "Bearer " + key);

    // Plain http to another host is never followed: the request ends there.
    script = [&] (const LoopbackHttpServer::Request&) { return redirect ("http://example.com/api/apprequests.php"); };
    EXPECT_FALSE (createAuthToken ("sam", "pw").succeeded);
    // Two requests from the first part and one here: the redirect itself was received, but nothing
    // followed it.
    EXPECT_EQ (server.getRequests().size(), 3u);

    // A loop ends after the first request and five redirects.
    script = [&] (const LoopbackHttpServer::Request&) { return redirect ("/api/apprequests.php"); };
    EXPECT_FALSE (createAuthToken ("sam", "pw").succeeded);
    // The three requests so far, plus the first of this call and its five redirects.
    EXPECT_EQ (server.getRequests().size(), 3u + 6u);
}

namespace
{
/** A sign-in on a thread of its own, waited for with a generous bound: a reply that sends the
    parser into a loop fails the test instead of hanging it. */
std::optional<AuthTokenResult> signInWithinBound()
{
    // Shared between this function and the thread, so a sign-in that ends after the bound still
    // has a promise to write to.
    auto result = std::make_shared<std::promise<AuthTokenResult>>();
    auto future = result->get_future();
    // Detached, because joining would wait for a sign-in that never ends, which is what the bound
    // is there to avoid.
    std::thread ([result] { result->set_value (createAuthToken ("u", "p")); }).detach();

    if (future.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
        return std::nullopt;

    return future.get();
}

std::string repeated (const std::string& text, int times)
{
    std::string all;

    for (int i = 0; i < times; ++i)
        all += text;

    return all;
}

// Sends the bytes exactly as given, which the invalid UTF-8 cases need.
LoopbackHttpServer::Reply replyOfBytes (const std::string& bytes)
{
    LoopbackHttpServer::Reply r;
    r.bytes = juce::MemoryBlock (bytes.data(), bytes.size());
    return r;
}
} // namespace

TEST_F (WebApiClient, HostileRepliesAreRefusedWithoutHangingOrCrashing)
{
    // As long as the limit itself, so any element placed in front of it takes the reply over the
    // limit. Trailing spaces are legal XML, which leaves the length as the only reason to refuse
    // it.
    const std::string padding (maxReplyBytes, ' ');

    struct Case { const char* what; std::string body; };
    const Case cases[] = {
        { "document type with a recursive entity", "<!DOCTYPE a [<!ENTITY a \"x&a;\">]><a>&a;</a>" },
        { "document type with an internal entity", "<!DOCTYPE TOKEN [<!ENTITY t \"x\">]><TOKEN token=\"&t;\"/>" },
        { "30000 nested elements", "<TOKEN token=\"deep\">" + repeated ("<a>", 30000) + repeated ("</a>", 30000) + "</TOKEN>" },
        { "invalid UTF-8", "<TOKEN token=\"\xff\xfe\"/>" },
        { "overlong UTF-8", "<TOKEN token=\"\xc0\xaf\"/>" },
        { "truncated UTF-8 at the end", "<TOKEN token=\"t\"/>\xe2\x82" },
        { "unfinished character reference", "<S>&#x" },
        { "unfinished reference in a token", "<TOKEN token=\"&#x" },
        { "longer than a reply may be", "<TOKEN token=\"long\"/>" + padding },
    };

    for (const auto& c : cases)
    {
        script = [&] (const LoopbackHttpServer::Request&) { return replyOfBytes (c.body); };

        const auto result = signInWithinBound();
        // Ends the test at the first reply that gets no answer in time, since the lines below read
        // the result.
        ASSERT_TRUE (result.has_value()) << c.what << ": no answer within the bound";
        EXPECT_FALSE (result->succeeded) << c.what;
        // The value must be empty too, so that no part of a refused reply reaches the caller as a
        // token or a message.
        EXPECT_EQ (result->value, "") << c.what;
    }

    // What a reply may be still reads: a processing instruction before text, the largest reply,
    // and one just within the nesting cap.
    const auto nested = "<TOKEN token=\"nested\">" + repeated ("<a>", maxReplyDepth - 1) + repeated ("</a>", maxReplyDepth - 1) + "</TOKEN>";
    // The element is 24 characters long, so the padding brings the reply to exactly maxReplyBytes,
    // the largest size still accepted.
    const std::string largest = "<TOKEN token=\"largest\"/>" + std::string (maxReplyBytes - 24, ' ');
    ASSERT_EQ (largest.size(), (size_t) maxReplyBytes);

    // The nested reply has maxReplyDepth - 1 elements inside TOKEN, which makes maxReplyDepth
    // levels with TOKEN itself.
    for (const auto& [body, token] : { std::pair<std::string, const char*> { "<TOKEN token=\"pi\"><?x?>b</TOKEN>", "pi" },
                                       { nested, "nested" },
                                       { largest, "largest" } })
    {
        script = [&] (const LoopbackHttpServer::Request&) { return replyOfBytes (body); };

        const auto result = signInWithinBound();
        ASSERT_TRUE (result.has_value());
        EXPECT_TRUE (result->succeeded) << token;
        EXPECT_EQ (result->value, token);
    }
}

TEST_F (WebApiClient, CredentialsNeverFollowARedirectToAnotherOrigin)
{
    // Would hand out a token if asked, so a followed redirect would show up both as a success and
    // in this server's log.
    LoopbackHttpServer elsewhere ([] (const LoopbackHttpServer::Request&) { return reply ("<TOKEN token=\"stolen\"/>"); });
    const auto moved = [] (const juce::String& location)
    {
        // 307 asks the client to repeat the POST with its body, so following it would pass on the
        // password or token.
        auto r = reply ({}, 307);
        r.headers.set ("Location", location);
        return r;
    };

    // Another port, and the same port under another host name: both are other origins.
    const juce::String otherOrigins[] = { elsewhere.address ("/api/apprequests.php"),
                                          "http://localhost:" + juce::String (server.getPort()) + "/api/apprequests.php" };

    // The localhost address leads back to the same server under another name, so only the request
    // count can show that it was not followed.
    for (const auto& location : otherOrigins)
    {
        const auto before = server.getRequests().size();
        script = [&] (const LoopbackHttpServer::Request&) { return moved (location); };

        EXPECT_FALSE (createAuthToken ("sam", "secret").succeeded) << location;
        EXPECT_FALSE (refreshAuthToken ("stored-token").succeeded) << location;
        // One request for each of the two calls; a followed redirect would add more.
        EXPECT_EQ (server.getRequests().size(), before + 2) << location;
    }

    EXPECT_TRUE (elsewhere.getRequests().empty());

    // An absolute address on the service's own origin is still followed.
    script = [&] (const LoopbackHttpServer::Request& r)
    {
        // Only /moved yields the token, so the value "here" shows that the redirect was taken.
        return r.path == "/moved" ? reply ("<TOKEN token=\"here\"/>") : moved (server.address ("/moved"));
    };

    EXPECT_EQ (createAuthToken ("sam", "secret").value, "here");
}

TEST_F (WebApiClient, AStalledServiceEndsInTheTimeOutNotAHang)
{
    script = [] (const LoopbackHttpServer::Request&)
    {
        auto r = reply ("<TOKEN token=\"late\"/>");
        // Longer than the 20 seconds allowed below, so a client that waited for the reply would
        // fail the test. The server gives up the stall when it is destroyed, so the test doesn't
        // last that long either.
        r.stallMs = 30000;
        return r;
    };

    const auto start = std::chrono::steady_clock::now();
    const auto result = refreshAuthToken ("t");
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_FALSE (result.succeeded);
    EXPECT_LT (waited, std::chrono::seconds (20)); // the configured 2 s, not the server's 30
}

TEST_F (WebApiClient, PlainHttpToAnotherHostIsNeverContacted)
{
    // Both the service address and the probe address are plain http on another host, so the
    // request and the connectivity check each have to be turned down.
    vantor_test::writeWebServiceConfig ("http://example.com/", "http://example.com/");

    // A refused address gives a null stream, so callers have to test for null before reading.
    EXPECT_EQ (openRequestStream (createRequestURL ("getDownloadableProducts", "t")), nullptr);
    EXPECT_FALSE (isInternetAvailable());
    EXPECT_TRUE (server.getRequests().empty());
}

TEST_F (WebApiClient, ConnectivityProbeTriesTheAddressesInOrderUntilOneAnswers)
{
    // Would answer if asked. Its empty log shows that probing stops at the first address that
    // replies.
    LoopbackHttpServer later ([] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply {}; });
    // An address on this machine where nothing listens, so that a probe of it gets no answer.
    const auto dead = [] { return "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort()) + "/"; };

    // The probe addresses are one text separated by spaces. The first three are dead, the fourth
    // answers and the fifth must not be reached.
    vantor_test::writeWebServiceConfig (server.address ("/"), dead() + " " + dead() + " " + dead() + " " + server.address ("/probe") + " " + later.address ("/"));
    EXPECT_TRUE (isInternetAvailable());
    ASSERT_EQ (server.getRequests().size(), 1u);
    EXPECT_EQ (server.getRequests()[0].path, "/probe");
    EXPECT_TRUE (later.getRequests().empty());

    // With dead addresses only, the probe runs through the whole list and reports no connection.
    vantor_test::writeWebServiceConfig (server.address ("/"), dead() + " " + dead());
    EXPECT_FALSE (isInternetAvailable());
}

TEST (WebServiceConfig, DefaultsAreHttpsOnTheServiceItselfWithoutABuiltInKey)
{
    const auto config = WebServiceConfig::defaults();

    EXPECT_TRUE (config.baseURL.startsWith ("https://"));
    EXPECT_TRUE (config.serviceKey.isEmpty());
    // Has to hold before the next line: an index outside a StringArray gives an empty string, and
    // every address starts with that, so the check would pass without testing anything.
    ASSERT_EQ (config.probeAddresses.size(), 1);
    // The probe address is the beginning of the service address, so the probe contacts no other
    // host.
    EXPECT_TRUE (config.baseURL.startsWith (config.probeAddresses[0]));
}

// Uses no fixture, so it sees the configuration in force before a test writes its own. A test that
// forgets to do so reaches no further than this machine.
TEST (WebServiceConfig, EveryTestStartsOnAClosedLoopbackPort)
{
    EXPECT_EQ (WebServiceConfig::get().baseURL, "http://127.0.0.1:9/");
    EXPECT_EQ (WebServiceConfig::get().probeAddresses, juce::StringArray ("http://127.0.0.1:9/"));
}
