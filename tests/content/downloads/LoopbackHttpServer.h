#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantor_test
{

/** A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, inside the test binary. It
    records every request and answers each with what the script returns. One connection at a
    time; every answer closes its connection. */
class LoopbackHttpServer
{
public:
    struct Request
    {
        juce::String method, path, body;
        juce::StringPairArray headers; // names compared without regard to case

        /** The decoded body parameters in their order, as name=value texts. */
        juce::StringArray formFields() const;
        juce::String field (const juce::String& name) const;
    };

    struct Reply
    {
        int status = 200;
        juce::String body;
        juce::MemoryBlock bytes; // when not empty, the body as it is sent, byte for byte
        juce::StringPairArray headers;
        int stallMs = 0; // waits this long (or until the server stops) before answering
    };

    using Script = std::function<Reply (const Request&)>;

    explicit LoopbackHttpServer (Script script);
    ~LoopbackHttpServer();

    int getPort() const noexcept { return port; }

    /** "http://127.0.0.1:<port>" + path. */
    juce::String address (const juce::String& path = "/") const;

    std::vector<Request> getRequests() const;

    /** A port on which nothing listens (bound once, then closed). */
    static int unusedPort();

private:
    void run();
    void serve (int connection);

    Script script;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    mutable std::mutex lock;
    std::vector<Request> requests;
    std::thread thread;
};

} // namespace vantor_test
