/*
 * Runs signing in as a chain of short steps on the message thread with network work between them.
 * startAttempt has the stored token checked and tokenChecked picks the next step: fetch the
 * product list, or send the typed details, store the new token and start once more. ScopedWaiter
 * copies travel with the pending callbacks, and setWaiting counts them to decide whether the
 * fields or the overlay show. Results return to the message thread through callAsync before they
 * touch the page.
 */
#include "LoginPage.h"
#include "WebApiClient.h"

#include "utilities/BackgroundTasks.h"

namespace brackvane_utilities
{

namespace
{
juce::String checkDetailsText()
{
    return juce::translate ("Please check your username, password and internet connection and try again.");
}

void showWarningBox (const juce::String& title, const juce::String& text)
{
    // Returns at once without waiting for the user, so the step that reports a failure can finish
    // and release its waiter.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, text);
}
} // namespace

//==============================================================================
DownloadManager::LoginPage::Overlay::Overlay()
{
    label.setText (juce::translate ("Contacting the Brackvane store") + "...", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredTop);
    addAndMakeVisible (spinner);
    addAndMakeVisible (label);
}

DownloadManager::LoginPage::Overlay::~Overlay() = default;

void DownloadManager::LoginPage::Overlay::resized()
{
    // In a height of 300 the spinner covers 130 to 170 and the label starts at 205, leaving a 35
    // pixel gap. The label height is clamped to zero when the overlay is too low for it.
    spinner.setBounds ((getWidth() - 40) / 2, (getHeight() - 40) / 2, 40, 40);
    const int top = getHeight() / 2 + 55;
    label.setBounds (0, top, getWidth(), juce::jmax (0, getHeight() - top));
}

//==============================================================================
DownloadManager::LoginPage::ScopedWaiter::ScopedWaiter (LoginPage* p) : page (p) { post (true); }
// A copy counts as a further waiter. It posts its "on" before the original can post its "off", so
// handing a waiter from one callback to the next never lets the count reach zero in between.
DownloadManager::LoginPage::ScopedWaiter::ScopedWaiter (const ScopedWaiter& other) : page (other.page) { post (true); }
DownloadManager::LoginPage::ScopedWaiter::~ScopedWaiter() { post (false); }

void DownloadManager::LoginPage::ScopedWaiter::post (bool on) const
{
    // Posting lets waiters be created and destroyed on background threads while the count changes
    // on the message thread alone. The safe pointer is copied into the message because the waiter
    // may be gone when it runs.
    juce::MessageManager::callAsync ([p = page, on]
    {
        if (p != nullptr)
            p->setWaiting (on);
    });
}

//==============================================================================
DownloadManager::LoginPage::LoginPage (const juce::File& settingsFile,
                                       std::function<void (std::unique_ptr<juce::XmlElement>)> listReceived,
                                       const juce::String& defaultEmail,
                                       const juce::String& message,
                                       std::function<void()>& stateChanged)
    : showMessage (showWarningBox),
      authorisationState (settingsFile),
      onProductListReceived (std::move (listReceived)),
      loginButton (juce::translate ("Login")),
      onStateChanged (stateChanged)
{
    messageLabel.setText (juce::translate ("Login with your Brackvane store account details to see the available downloads."),
                          juce::dontSendNotification);

    for (auto* c : std::initializer_list<juce::Component*> { &messageLabel, &emailField, &passwordField, &loginButton, &overlay })
        addAndMakeVisible (c);

    // Called here so that the colours are set before any text is inserted; later theme changes
    // come through the same method.
    lookAndFeelChanged();

    const auto storedEmail = authorisationState.getEmail();
    // The remembered address takes precedence over the caller's default. The false argument keeps
    // the editor from sending a text change message.
    emailField.setText (storedEmail.isNotEmpty() ? storedEmail : defaultEmail, false);
    passwordField.setPasswordCharacter ((juce::juce_wchar) 0x25cf);

    messageLabel.setJustificationType (juce::Justification::centredBottom);
    messageLabel.setMinimumHorizontalScale (0.9f);

    if (message.isNotEmpty())
        messageLabel.setText (message, juce::dontSendNotification);

    loginButton.onClick = [this] { attemptLoginAsync(); };
    // Return in either field goes through the button, so it takes the same route as a click.
    emailField.onReturnKey = [this] { loginButton.triggerClick(); };
    passwordField.onReturnKey = [this] { loginButton.triggerClick(); };

    // The overlay was made visible along with the other children, so this call hides it. The count
    // stays at zero, but the change of visibility already calls onStateChanged, if set, during
    // construction.
    setWaiting (false);
}

DownloadManager::LoginPage::~LoginPage()
{
    *alive = false;
}

void DownloadManager::LoginPage::attemptLoginAsync()
{
    startAttempt (false);
}

void DownloadManager::LoginPage::startAttempt (bool afterSignIn)
{
    // This local waiter dies when the method returns; the copies captured below keep the overlay
    // up until the check has been answered and handled.
    const ScopedWaiter waiter (this);
    signingIn = true;

    if (onStateChanged)
        onStateChanged();

    authorisationState.isAuthorisationTokenValid ([safe = juce::Component::SafePointer<LoginPage> (this), waiter, afterSignIn] (bool valid)
    {
        // The answer is handled in a later message, whichever thread the callback runs on, because
        // tokenChecked touches components and reads the fields.
        juce::MessageManager::callAsync ([safe, waiter, valid, afterSignIn]
        {
            if (safe != nullptr)
                safe->tokenChecked (valid, afterSignIn, waiter);
        });
    });
}

void DownloadManager::LoginPage::tokenChecked (bool valid, bool afterSignIn, const ScopedWaiter& waiter)
{
    signingIn = false;
    signedIn = valid;
    postStateChanged();

    // A good token leads straight to the list, so the typed password is not sent at all.
    // getListOfProductsAsync makes its own waiter before this step's waiter is released, and the
    // overlay stays up without a flicker.
    if (valid)
    {
        getListOfProductsAsync();
        return;
    }

    if (afterSignIn)
    {
        // The service gave a token a moment ago and now refuses it: say so rather than send
        // the password again and again.
        showMessage (juce::translate ("Unable to Log In"), checkDetailsText());
        return;
    }

    // The field texts are copied now, on the message thread, since the background function must
    // not read the editors.
    callFunctionOnThread ([safe = juce::Component::SafePointer<LoginPage> (this), waiter,
                           email = emailField.getText(), password = passwordField.getText()]
    {
        // With a detail missing nothing is sent and no message appears; releasing the waiter
        // simply brings the fields back.
        if (email.isEmpty() || password.isEmpty())
            return;

        const auto result = createAuthToken (email, password);

        juce::MessageManager::callAsync ([safe, waiter, result, email]
        {
            if (safe == nullptr)
                return;

            // A reply can succeed and still carry an empty token. That is treated as a failure and
            // ends in the general advice text.
            if (result.succeeded && result.value.isNotEmpty())
            {
                // The token must be stored before the new attempt, which checks the stored one.
                // Passing true marks that attempt as the last: if the token is refused again,
                // tokenChecked reports it instead of sending the password again.
                safe->authorisationState.setEmail (email);
                safe->authorisationState.setAuthToken (result.value);
                safe->startAttempt (true);
                return;
            }

            safe->showMessage (juce::translate ("Unable to Log In"),
                               result.value.isNotEmpty() ? juce::translate (result.value) : checkDetailsText());
        });
    });
}

void DownloadManager::LoginPage::getListOfProductsAsync()
{
    // Read here and captured by value, so the background reader never touches the page's
    // authorisation state.
    const auto token = authorisationState.getAuthToken();
    const ScopedWaiter waiter (this);
    const juce::Component::SafePointer<LoginPage> safe (this);

    readInputStreamAsync (
        [token]() -> std::unique_ptr<juce::InputStream>
        {
            auto stream = openRequestStream (createRequestURL ("getDownloadableProducts", token));

            if (stream == nullptr)
                return {};

            // One byte more than a reply may have is enough to refuse it.
            return std::make_unique<juce::SubregionStream> (stream.release(), 0, (juce::int64) maxReplyBytes + 1, true);
        },
        [safe, waiter] (juce::MemoryBlock& bytes)
        {
            // The bytes are turned into text before posting, so the message owns its data and does
            // not depend on the reader's buffer.
            juce::MessageManager::callAsync ([safe, waiter, text = replyText (bytes.getData(), bytes.getSize())]
            {
                if (safe != nullptr)
                    safe->productListArrived (text);
            });
        },
        [alive = alive] (float) { return alive->load(); });
}

void DownloadManager::LoginPage::productListArrived (const juce::String& text)
{
    // Empty text, which also stands for an oversized or badly encoded reply, fails to parse and
    // takes the error path below.
    if (auto xml = parseReply (text))
    {
        if (onProductListReceived)
            onProductListReceived (std::move (xml));

        return;
    }

    // "ERROR=" is six characters long, so "ERROR=No account" shows "No account", translated where
    // a translation exists.
    const auto detail = text.startsWith ("ERROR=") ? juce::translate (text.substring (6)) : checkDetailsText();
    showMessage (juce::translate ("Unable to Find Downloads"), juce::translate ("There was a problem finding available downloads.") + " " + detail);
}

void DownloadManager::LoginPage::setWaiting (bool on)
{
    const bool overlayWasVisible = overlay.isVisible();
    // Two overlapping waiters take the count through 1, 2, 1 and 0, and the fields return only at
    // the last step. The clamp lets the constructor call this with false while nothing is pending.
    waitCount = juce::jmax (0, waitCount + (on ? 1 : -1));

    const bool idle = waitCount == 0;

    for (auto* c : std::initializer_list<juce::Component*> { &messageLabel, &emailField, &passwordField, &loginButton })
        c->setVisible (idle);

    overlay.setVisible (! idle);
    repaint();

    // Reported only when the overlay really appears or disappears, not for each waiter that comes
    // or goes.
    if (overlay.isVisible() != overlayWasVisible && onStateChanged)
        onStateChanged();
}

void DownloadManager::LoginPage::postStateChanged()
{
    // Deferring the callback lets the calling step finish before the owner reacts.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<LoginPage> (this)]
    {
        if (safe != nullptr && safe->onStateChanged)
            safe->onStateChanged();
    });
}

void DownloadManager::LoginPage::fitMessageFont()
{
    // Each line of the message stays on one line: a font too large for the label's width shrinks.
    const auto room = (float) messageLabel.getBorderSize().subtractedFrom (messageLabel.getLocalBounds()).getWidth() - 1.0f;
    const auto lines = juce::StringArray::fromLines (messageLabel.getText());
    const auto fits = [&] (const juce::Font& font)
    {
        for (const auto& line : lines)
            if (font.getStringWidthFloat (line.trim()) > room)
                return false;

        return true;
    };

    juce::Font font (messageFontHeight);

    // Goes down from 15 in half-point steps and stops at 10 even if a line is still too wide; the
    // label's own horizontal scaling then has to cope.
    while (font.getHeight() > minimumMessageFontHeight && ! fits (font))
        font.setHeight (font.getHeight() - 0.5f);

    messageLabel.setFont (font);
}

void DownloadManager::LoginPage::lookAndFeelChanged()
{
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    const auto text = background.contrasting (1.0f);
    const auto hint = background.contrasting (0.5f);

    emailField.setColour (juce::TextEditor::textColourId, text);
    // A TextEditor's text colour applies only to text inserted later, so what is already typed has
    // to be recoloured separately.
    emailField.applyColourToAllText (text);
    emailField.setTextToShowWhenEmpty (juce::translate ("Email Address"), hint);

    passwordField.setColour (juce::TextEditor::textColourId, text);
    passwordField.applyColourToAllText (text);
    passwordField.setTextToShowWhenEmpty (juce::translate ("Password"), hint);
}

bool DownloadManager::LoginPage::keyPressed (const juce::KeyPress& key)
{
    // Reached when the page itself has the focus or a child left the key unused.
    if (key == juce::KeyPress::returnKey)
    {
        attemptLoginAsync();
        return true;
    }

    return false;
}

void DownloadManager::LoginPage::resized()
{
    const juce::Rectangle<int> inner (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));
    overlay.setBounds (inner);

    const int columnW = juce::jmin (450, inner.getWidth());
    const int columnH = juce::jmin (100, inner.getHeight());
    // In a page of 600 by 300 the inner area is 592 by 292 and the column is 450 by 100 at (75,
    // 100). Rows are cut from the bottom up: button at 176, password at 148, e-mail at 120.
    auto column = juce::Rectangle<int> (4 + (inner.getWidth() - columnW) / 2, 4 + (inner.getHeight() - columnH) / 2, columnW, columnH);

    auto buttonRow = column.removeFromBottom (24);
    loginButton.setBounds (buttonRow.removeFromRight (80));
    passwordField.setBounds (column.removeFromBottom (28).removeFromTop (24));
    const auto emailRow = column.removeFromBottom (28);
    emailField.setBounds (emailRow.withHeight (juce::jmin (24, emailRow.getHeight())));

    // The message takes the whole inner width and ends 4 pixels above the e-mail field. The font
    // is fitted afterwards because it depends on these bounds.
    messageLabel.setBounds (inner.getX(), inner.getY(), inner.getWidth(), juce::jmax (0, emailRow.getY() - 4 - inner.getY()));
    fitMessageFont();

    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);

    for (auto* field : { &emailField, &passwordField })
    {
        field->setFont (font);
        // As with colours, setFont affects new text only, so existing text is updated too.
        field->applyFontToAllText (font);
    }
}

} // namespace brackvane_utilities
