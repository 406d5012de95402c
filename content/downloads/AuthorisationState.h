#pragma once

#include "utilities/GlobalSettings.h"
#include "utilities/ValueTreePropertyChangeListener.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace brackvane_utilities
{

/** The stored sign-in of the account: its e-mail address ("email" in the shared download
    settings file) and its sign-in token.

    The token is a credential: it lives in a file of its own beside the settings file, readable
    by the user alone (mode 0600), and never in the shared settings file (a token found there is
    removed). It is never logged or shown. Message thread, except where said.
*/
class AuthorisationState : public juce::ChangeBroadcaster,
                           public ValueTreePropertyChangeListener
{
public:
    explicit AuthorisationState (const juce::File& settingsFile);
    ~AuthorisationState() override;

    juce::String getEmail();
    void setEmail (const juce::String& email);

    juce::String getAuthToken() const;

    /** Stores the token (an empty token removes it). */
    void setAuthToken (const juce::String& token);
    void removeAuthToken();

    /** Asks the service on a background thread whether the stored token is still good and
        calls `callback` there with the answer. A renewed token is stored before the callback.
        The state may be deleted in the meantime. */
    void isAuthorisationTokenValid (std::function<void (bool)> callback);

    /** The token file of a settings file. */
    static juce::File tokenFileFor (const juce::File& settingsFile);

    /** Reads or replaces a token file (any thread). Writing goes through a new file of mode
        0600 that replaces the old one by a rename; an empty token deletes the file. */
    static juce::String readTokenFile (const juce::File& tokenFile);
    static bool writeTokenFile (const juce::File& tokenFile, const juce::String& token);

private:
    GlobalSettings settings;
    const juce::File tokenFile;

    JUCE_DECLARE_NON_COPYABLE (AuthorisationState)
};

} // namespace brackvane_utilities
