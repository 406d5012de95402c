/*
 * Serves scripted HTTP replies from one background thread. The thread polls the listener, reads a
 * whole request, records it, asks the script for a reply and sends that before it accepts the next
 * connection. The request list is shared with the test thread under a mutex, and an atomic flag
 * tells the background thread to stop. Waits are cut into short steps so that the flag is noticed
 * soon.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace vantor_test
{

namespace
{
// Returns the listening descriptor and sets port, or returns -1 and leaves port as it was. If the
// socket can't be created, bind fails on the bad descriptor and ends in the same way.
int openListener (int& port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof (yes));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one, which getsockname reads back below.
    address.sin_port = 0;

    if (::bind (fd, (sockaddr*) &address, sizeof (address)) != 0 || ::listen (fd, 16) != 0)
    {
        ::close (fd);
        return -1;
    }

    socklen_t length = sizeof (address);
    ::getsockname (fd, (sockaddr*) &address, &length);
    port = ntohs (address.sin_port);
    return fd;
}

bool waitReadable (int fd, int ms)
{
    pollfd p { fd, POLLIN, 0 };
    // A closed or failed connection also counts as readable, and the following recv then reports
    // it. A time-out or a poll error gives false.
    return ::poll (&p, 1, ms) > 0;
}
} // namespace

juce::StringArray LoopbackHttpServer::Request::formFields() const
{
    juce::StringArray fields;

    // Splits at "&" before decoding, so an encoded one stays in its value: "token=a%20b%26c"
    // becomes "token=a b&c". A bare name such as "pw" becomes "pw=".
    for (const auto& pair : juce::StringArray::fromTokens (body, "&", {}))
        fields.add (juce::URL::removeEscapeChars (pair.upToFirstOccurrenceOf ("=", false, false)) + "="
                    + juce::URL::removeEscapeChars (pair.fromFirstOccurrenceOf ("=", false, false)));

    return fields;
}

// The first field of that name wins. A missing field and an empty one both give an empty string.
juce::String LoopbackHttpServer::Request::field (const juce::String& name) const
{
    for (const auto& f : formFields())
        if (f.upToFirstOccurrenceOf ("=", false, false) == name)
            return f.fromFirstOccurrenceOf ("=", false, false);

    return {};
}

LoopbackHttpServer::LoopbackHttpServer (Script s)
    : script (std::move (s))
{
    // The listener and port are set before the thread starts and don't change while it runs, so
    // both are read without the lock.
    listener = openListener (port);
    thread = std::thread ([this] { run(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    stopping = true;
    // The listener may be closed only after the join, since the thread still polls it until then.
    thread.join();

    if (listener >= 0)
        ::close (listener);
}

juce::String LoopbackHttpServer::address (const juce::String& path) const
{
    return "http://127.0.0.1:" + juce::String (port) + path;
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::getRequests() const
{
    // Copies the list under the lock, so the caller's copy is unaffected by later requests.
    const std::lock_guard<std::mutex> guard (lock);
    return requests;
}

int LoopbackHttpServer::unusedPort()
{
    int p = 0;
    const int fd = openListener (p);
    ::close (fd);
    return p;
}

void LoopbackHttpServer::run()
{
    while (! stopping && listener >= 0)
    {
        if (! waitReadable (listener, 20))
            continue;

        const int connection = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection >= 0)
        {
            serve (connection);
            ::close (connection);
        }
    }
}

void LoopbackHttpServer::serve (int connection)
{
    std::string data;
    // One limit for headers and body together, tested whenever a wait of 50 ms brings nothing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;

    // True means "try again", not that data has come: a quiet interval before the deadline also
    // gives true, and the callers' loops test their own condition again.
    auto readMore = [&]
    {
        char buffer[4096];

        if (! waitReadable (connection, 50))
            return std::chrono::steady_clock::now() < deadline && ! stopping;

        const auto n = ::recv (connection, buffer, sizeof (buffer), 0);

        if (n <= 0)
            return false;

        data.append (buffer, (std::size_t) n);
        return true;
    };

    // Searches from the start each time, so a blank line split between two reads is still found. A
    // request that breaks off is neither recorded nor answered.
    while ((headerEnd = data.find ("\r\n\r\n")) == std::string::npos)
        if (! readMore())
            return;

    Request request;
    const auto head = juce::StringArray::fromLines (juce::String::fromUTF8 (data.data(), (int) headerEnd));
    request.method = head[0].upToFirstOccurrenceOf (" ", false, false);
    // Takes what lies between the first and the last space: "POST /moved HTTP/1.1" gives "/moved".
    request.path = head[0].fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);

    for (int i = 1; i < head.size(); ++i)
        request.headers.set (head[i].upToFirstOccurrenceOf (":", false, false).trim(),
                             head[i].fromFirstOccurrenceOf (":", false, false).trim());

    // Without the header this is 0, and the body is empty.
    contentLength = (std::size_t) request.headers["Content-Length"].getLargeIntValue();

    // A client that sent this header may hold its body back until it gets the go-ahead.
    if (request.headers["Expect"].equalsIgnoreCase ("100-continue"))
    {
        const std::string goOn = "HTTP/1.1 100 Continue\r\n\r\n";
        ::send (connection, goOn.data(), goOn.size(), MSG_NOSIGNAL);
    }

    // headerEnd is where the blank line begins, and 4 is the length of "\r\n\r\n". With headerEnd
    // 100 and a length of 20, 124 bytes are needed.
    while (data.size() < headerEnd + 4 + contentLength)
        if (! readMore())
            return;

    request.body = juce::String::fromUTF8 (data.data() + headerEnd + 4, (int) contentLength);

    {
        // The block releases the lock before the script and the stall, so getRequests() isn't held
        // up by a slow reply.
        const std::lock_guard<std::mutex> guard (lock);
        requests.push_back (request);
    }

    const auto reply = script (request);

    for (int waited = 0; waited < reply.stallMs && ! stopping; waited += 10)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    // A stalled reply is abandoned when the server stops; one without a stall is still sent.
    if (stopping && reply.stallMs > 0)
        return;

    juce::String text;
    text << "HTTP/1.1 " << reply.status << " " << (reply.status < 300 ? "OK" : reply.status < 400 ? "Moved" : "Error") << "\r\n";

    // As real servers do, a header that no one reads comes first: the framework's libcurl
    // reader of JUCE 7.0.5 loses the first header line of every reply.
    text << "Server: loopback-test\r\n";

    for (const auto& name : reply.headers.getAllKeys())
        text << name << ": " << reply.headers[name] << "\r\n";

    juce::MemoryBlock body (reply.bytes);

    if (body.isEmpty())
        body.append (reply.body.toRawUTF8(), reply.body.getNumBytesAsUTF8());

    // The length is taken before the head is inserted in front, so it counts the body alone.
    text << "Content-Length: " << (int) body.getSize() << "\r\nConnection: close\r\n\r\n";
    body.insert (text.toRawUTF8(), text.getNumBytesAsUTF8(), 0);

    for (size_t sent = 0; sent < body.getSize();)
    {
        // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the client into an error instead of a signal that would end the test binary.
        const auto n = ::send (connection, static_cast<const char*> (body.getData()) + sent, body.getSize() - sent, MSG_NOSIGNAL);

        if (n <= 0)
            return;

        sent += (size_t) n;
    }
}

} // namespace vantor_test
