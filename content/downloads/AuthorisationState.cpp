/*
 * Keeps the e-mail address in the settings and the sign-in token in a separate file, which is read
 * afresh on each request. Changes of the token through the object end in setAuthToken, which also
 * tells the listeners; the background check works on copies of the file path and token and writes
 * the file directly, without a change message.
 */
#include "AuthorisationState.h"
#include "WebApiClient.h"

#include "utilities/BackgroundTasks.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brackvane_utilities
{

namespace
{
const juce::Identifier emailKey ("email");
const juce::Identifier authTokenKey ("authToken");
} // namespace

AuthorisationState::AuthorisationState (const juce::File& settingsFile)
    : settings (settingsFile),
      tokenFile (tokenFileFor (settingsFile))
{
}

AuthorisationState::~AuthorisationState() = default;

juce::String AuthorisationState::getEmail()
{
    return settings.getProperty (emailKey).toString();
}

void AuthorisationState::setEmail (const juce::String& email)
{
    settings.setProperty (emailKey, email);
}

juce::String AuthorisationState::getAuthToken() const
{
    return readTokenFile (tokenFile);
}

void AuthorisationState::setAuthToken (const juce::String& token)
{
    settings.removeProperty (authTokenKey);
    writeTokenFile (tokenFile, token);
    sendChangeMessage();
}

void AuthorisationState::removeAuthToken()
{
    setAuthToken ({});
}

void AuthorisationState::isAuthorisationTokenValid (std::function<void (bool)> callback)
{
    callFunctionOnThread ([file = tokenFile, token = getAuthToken(), callback = std::move (callback)]
    {
        // Without a stored token there is nothing to ask the service.
        const auto result = token.isNotEmpty() ? refreshAuthToken (token) : AuthTokenResult {};

        // A logout or a new sign-in during the request changes the file. The renewed token is
        // stored only if the file still holds the token that was sent, so it doesn't replace the
        // newer state.
        if (result.succeeded && result.value.isNotEmpty() && result.value != token && readTokenFile (file) == token)
            writeTokenFile (file, result.value);

        if (callback)
            callback (result.succeeded);
    });
}

juce::File AuthorisationState::tokenFileFor (const juce::File& settingsFile)
{
    if (settingsFile == juce::File())
        return {};

    return settingsFile.getSiblingFile (settingsFile.getFileNameWithoutExtension() + ".signin");
}

juce::String AuthorisationState::readTokenFile (const juce::File& file)
{
    struct stat info {};

    // lstat doesn't follow links, so a symbolic link counts as no token, like a folder or a
    // missing file.
    if (file == juce::File() || ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return {};

    return file.loadFileAsString().trim();
}

bool AuthorisationState::writeTokenFile (const juce::File& file, const juce::String& token)
{
    if (file == juce::File())
        return false;

    if (token.isEmpty())
        return ! file.exists() || file.deleteFile();

    file.getParentDirectory().createDirectory();
    // The temporary file sits in the same folder because rename can't replace a file across file
    // systems.
    const auto temporary = file.getSiblingFile (file.getFileName() + "." + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
    const auto fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (fd < 0)
        return false;

    const auto* data = token.toRawUTF8();
    auto remaining = (ssize_t) token.getNumBytesAsUTF8();
    // The umask can take bits away from the mode given to open; fchmod sets exactly 0600.
    bool ok = ::fchmod (fd, 0600) == 0;

    while (ok && remaining > 0)
    {
        const auto written = ::write (fd, data, (size_t) remaining);

        // Interrupted before anything was written, so the same bytes are tried again. A short
        // write moves data forward and loops for the rest.
        if (written < 0 && errno == EINTR)
            continue;

        ok = written > 0;
        data += written;
        remaining -= written;
    }

    // ok stands last in both lines so that fsync and close run even after a failed write, and the
    // descriptor is released.
    ok = ::fsync (fd) == 0 && ok;
    ok = ::close (fd) == 0 && ok;

    if (ok && ::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
        return true;

    temporary.deleteFile();
    return false;
}

} // namespace brackvane_utilities
