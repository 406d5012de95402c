#pragma once

#include "LoopbackHttpServer.h"

#include "content/downloads/WebServiceConfig.h"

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

inline void removeWebServiceConfig()
{
    brackvane_utilities::WebServiceConfig::configFile().deleteFile();
    brackvane_utilities::WebServiceConfig::reload();
}

/** A loopback server with a script, and the client configured to use it. */
struct WebServiceFixture : ::testing::Test
{
    LoopbackHttpServer::Script script = [] (const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply {}; };
    LoopbackHttpServer server { [this] (const LoopbackHttpServer::Request& r) { return script (r); } };

    void SetUp() override { writeWebServiceConfig (server.address ("/"), server.address ("/")); }
    void TearDown() override { removeWebServiceConfig(); }

    static LoopbackHttpServer::Reply reply (const juce::String& body, int status = 200)
    {
        LoopbackHttpServer::Reply r;
        r.body = body;
        r.status = status;
        return r;
    }
};

} // namespace vantor_test
