/*
 * Checks how the sign-in state is kept on disk and how a token is confirmed with the server. The
 * token has a file of its own, readable and writable by its owner only, while the e-mail address
 * stays in the shared settings. A loopback server answers the token checks from a script that each
 * test sets before asking, and the replies arrive through the message loop.
 */
#include "ProductRows.h"
#include "WebServiceFixture.h"

#include "content/downloads/AuthorisationState.h"

#include "support/MessageLoop.h"
#include "support/TestFolders.h"

#include <sys/stat.h>

#include <atomic>

using namespace brackvane_utilities;
using vantor_test::downloadSettingsFileIn;
using vantor_test::LoopbackHttpServer;

namespace
{
unsigned modeOf (const juce::File& file)
{
    // Starts out zeroed, so a file that cannot be examined gives mode 0 and fails the comparison
    // with 0600. The mask drops the bits for the file's type.
    struct stat info {};
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mode & 0777;
}

/** The answer of isAuthorisationTokenValid, waited for. */
int checkToken (AuthorisationState& state)
{
    // -1 means no answer yet. If none arrives within 10 seconds it is returned as it is, and so
    // matches neither the 1 nor the 0 a test expects.
    std::atomic<int> answer { -1 };
    state.isAuthorisationTokenValid ([&] (bool valid) { answer = valid ? 1 : 0; });
    vantor_test::runMessageLoopUntil ([&] { return answer >= 0; }, 10000);
    return answer;
}

struct AuthorisationStateTest : vantor_test::WebServiceFixture {};
} // namespace

TEST_F (AuthorisationStateTest, TokenLivesInAPrivateFileOfItsOwnNeverInTheSharedSettings)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    {
        // The inner block ends this object before AuthorisationState opens the same file. The
        // left-over token must be gone from the shared file afterwards.
        GlobalSettings old (file);
        old.setProperty ("authToken", "left-over");
    }

    AuthorisationState state (file);
    state.setEmail ("me@example.com");
    state.setAuthToken ("secret-token");

    const auto tokenFile = AuthorisationState::tokenFileFor (file);
    EXPECT_EQ (tokenFile.loadFileAsString(), "secret-token");
    EXPECT_EQ (modeOf (tokenFile), 0600u);

    const auto shared = file.loadFileAsString();
    EXPECT_FALSE (shared.contains ("secret-token") || shared.contains ("left-over") || shared.contains ("authToken"));
    EXPECT_TRUE (shared.contains ("me@example.com"));

    // Logout: the token goes, the e-mail address stays for the next sign-in.
    state.removeAuthToken();
    EXPECT_FALSE (tokenFile.exists());
    EXPECT_EQ (state.getAuthToken(), "");
    // A new object reads the address from the file, which shows that it was stored and not merely
    // remembered by the old one.
    EXPECT_EQ (AuthorisationState (file).getEmail(), "me@example.com");
}

TEST_F (AuthorisationStateTest, TokenCheckStoresARenewedTokenAndKeepsAnExpiredOne)
{
    const auto file = downloadSettingsFileIn (vantor_test::makeTempFolder());
    AuthorisationState state (file);
    state.setAuthToken ("first");

    // The reply depends on the token sent: "first" is exchanged for "second", "second" is
    // confirmed, and anything else has expired.
    script = [] (const LoopbackHttpServer::Request& r)
    {
        if (r.field ("token") == "first")
            return reply ("<STATUS status=\"refreshed\" token=\"second\"/>");

        if (r.field ("token") == "second")
            return reply ("<STATUS status=\"valid\"/>");

        return reply ("<STATUS status=\"expired\"/>");
    };

    EXPECT_EQ (checkToken (state), 1);
    EXPECT_EQ (state.getAuthToken(), "second");
    EXPECT_EQ (modeOf (AuthorisationState::tokenFileFor (file)), 0600u);

    EXPECT_EQ (checkToken (state), 1);
    EXPECT_EQ (state.getAuthToken(), "second");

    state.setAuthToken ("stale");
    // An expired token gives a negative answer, but it is not deleted. Only removeAuthToken takes
    // it away.
    EXPECT_EQ (checkToken (state), 0);
    EXPECT_EQ (state.getAuthToken(), "stale");

    const auto requests = server.getRequests();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].field ("request"), "refreshAuthToken");
}

TEST (AuthorisationState, ATokenFileThatIsNoRegularFileReadsAsNoToken)
{
    const auto folder = vantor_test::makeTempFolder();
    const auto target = folder.getChildFile ("elsewhere");
    target.replaceWithText ("not-a-token");
    const auto tokenFile = AuthorisationState::tokenFileFor (downloadSettingsFileIn (folder));
    tokenFile.getParentDirectory().createDirectory();
    // The link leads to a readable file with text in it, so the empty result below comes from the
    // kind of file and not from a lack of content.
    ASSERT_TRUE (target.createSymbolicLink (tokenFile, true));

    EXPECT_EQ (AuthorisationState::readTokenFile (tokenFile), "");

    // Writing replaces the link itself; its target is left alone.
    EXPECT_TRUE (AuthorisationState::writeTokenFile (tokenFile, "mine"));
    EXPECT_EQ (AuthorisationState::readTokenFile (tokenFile), "mine");
    EXPECT_EQ (target.loadFileAsString(), "not-a-token");
}
