#pragma once

#include "LoopbackHttpServer.h"

#include "content/downloads/AuthorisationState.h"
#include "content/downloads/WebServiceConfig.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace vantor_test
{

/** A configuration file that points the web client at a loopback server, removed afterwards. */
inline void writeWebServiceConfig (const juce::String& baseURL, const juce::String& probeAddresses, int requestTimeOutMs = 2000)
{
    const auto file = brackvane_utilities::WebServiceConfig::configFile();
    file.getParentDirectory().createDirectory();

    juce::XmlElement xml ("WEBSERVICE");
    xml.setAttribute ("baseURL", baseURL);
    xml.setAttribute ("serviceKey", "TestKey0123456789abcdefghijklmnopqrstuvw");
    xml.setAttribute ("probeAddresses", probeAddresses);
    xml.setAttribute ("website", "www.example.com");
    xml.setAttribute ("requestTimeOutMs", requestTimeOutMs);
    xml.setAttribute ("probeTimeOutMs", 1000);
    ASSERT_TRUE (xml.writeTo (file));
    brackvane_utilities::WebServiceConfig::reload();
}

/** Puts back the configuration that the test binary started with. */
inline void restoreWebServiceConfig (const juce::String& original)
{
    brackvane_utilities::WebServiceConfig::configFile().replaceWithText (original);
    brackvane_utilities::WebServiceConfig::reload();
}

/** A loopback server with a script, and the client configured to use it. */
struct WebServiceFixture : ::testing::Test
{
    LoopbackHttpServer::Script script = [] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply {}; };
    LoopbackHttpServer server { [this] (const LoopbackHttpServer::Request& r) { return script (r); } };

    juce::String originalConfig = brackvane_utilities::WebServiceConfig::configFile().loadFileAsString();

    void SetUp() override { writeWebServiceConfig (server.address ("/"), server.address ("/")); }
    void TearDown() override { restoreWebServiceConfig (originalConfig); }

    static LoopbackHttpServer::Reply reply (const juce::String& body, int status = 200)
    {
        LoopbackHttpServer::Reply r;
        r.body = body;
        r.status = status;
        return r;
    }
};

} // namespace vantor_test

namespace vantor_test
{

/** The maker's service as the download manager sees it: accepts one token, issues one for the
    right password, and lists products. */
struct FakeService
{
    juce::String acceptedToken = "good-token";
    juce::String password = "secret";
    juce::String productList = "<DOWNLOADS/>";
    juce::MemoryBlock productListBytes; // when not empty, sent instead of productList, byte for byte
    int productListStallMs = 0;

    LoopbackHttpServer::Reply answer (const LoopbackHttpServer::Request& r) const
    {
        LoopbackHttpServer::Reply reply;
        const auto request = r.field ("request");

        if (request == "refreshAuthToken")
            reply.body = r.field ("token") == acceptedToken ? "<STATUS status=\"valid\"/>" : "<STATUS status=\"expired\"/>";
        else if (request == "createAuthToken")
            reply.body = r.field ("pw") == password ? "<TOKEN token=\"" + acceptedToken + "\"/>" : "<ERROR error=\"Wrong password\"/>";
        else if (request == "getDownloadableProducts")
        {
            reply.body = r.field ("token") == acceptedToken ? productList : "ERROR=Not signed in";
            reply.bytes = r.field ("token") == acceptedToken ? productListBytes : juce::MemoryBlock();
            reply.stallMs = productListStallMs;
        }
        else
            reply.status = 404;

        return reply;
    }

    /** How many requests of one kind the server saw. */
    static int count (const LoopbackHttpServer& server, const juce::String& request)
    {
        int n = 0;

        for (const auto& r : server.getRequests())
            n += r.field ("request") == request ? 1 : 0;

        return n;
    }
};

/** A fake service on a loopback server, the client pointed at it, and a fresh download settings
    file and token. */
struct DownloadServiceFixture : WebServiceFixture
{
    FakeService service;
    juce::File settingsFile = makeTempFolder().getChildFile ("Brackvane").getChildFile ("BrackvaneDownloads.xml");

    void SetUp() override
    {
        WebServiceFixture::SetUp();
        script = [this] (const LoopbackHttpServer::Request& r) { return service.answer (r); };
    }

    void storeToken (const juce::String& token)
    {
        settingsFile.getParentDirectory().createDirectory();
        ASSERT_TRUE (brackvane_utilities::AuthorisationState::writeTokenFile (brackvane_utilities::AuthorisationState::tokenFileFor (settingsFile), token));
    }

    static juce::String product (const juce::String& id, const juce::String& version, const juce::String& name = {})
    {
        return "<DOWNLOAD id=\"" + id + "\" name=\"" + (name.isEmpty() ? id : name) + "\" version=\"" + version
               + "\" windowsURL64=\"https://example.com/" + id + ".zip\"/>";
    }
};

} // namespace vantor_test
