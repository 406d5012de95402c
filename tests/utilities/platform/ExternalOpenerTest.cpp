#include "utilities/platform/ExternalOpener.h"

#include <gtest/gtest.h>

using brackvane_utilities::ExternalOpener;

TEST (ExternalOpener, OnlySecureOrLoopbackWebAddresses)
{
    struct Case { const char* address; bool allowed; };
    const Case cases[] {
        { "https://example.com/manual?page=2#top", true },
        { "HTTPS://example.com", true },
        { "http://127.0.0.1:8080/help", true },
        { "http://localhost/", true },
        { "http://[::1]:9000/", true },
        { "http://example.com/", false },                 // not encrypted
        { "https://", false },                            // no host
        { "https://user@example.com/", false },           // a user part hides the real host
        { "https://example.com/a b", false },
        { "https://example.com/\n--option", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "-https://example.com", false },
        { "", false },
    };

    for (auto& c : cases)
        EXPECT_EQ (ExternalOpener::isAllowedWebAddress (c.address), c.allowed) << c.address;
}

TEST (ExternalOpener, ProgramsStartFromAnArgumentListWithoutAShell)
{
    EXPECT_TRUE (ExternalOpener::startDetached ({ "true" }));
    EXPECT_FALSE (ExternalOpener::startDetached ({ "no-such-program-for-vantor-tests" }));
    EXPECT_FALSE (ExternalOpener::startDetached ({}));

    // Shell syntax is just text to the program: nothing here may create the marker file.
    auto marker = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vantor-opener-" + juce::String::toHexString (juce::Random().nextInt64()));
    EXPECT_TRUE (ExternalOpener::startDetached ({ "true", "; touch " + marker.getFullPathName() }));
    juce::Thread::sleep (200);
    EXPECT_FALSE (marker.exists());

    EXPECT_FALSE (ExternalOpener::openFile (juce::File ("/no/such/file/for/vantor")));
    EXPECT_FALSE (ExternalOpener::revealFolder (juce::File ("/no/such/folder/for/vantor")));
    EXPECT_FALSE (ExternalOpener::openWebAddress ("http://example.com/"));
}
