#pragma once

#include "AuthorisationState.h"
#include "DownloadManager.h"

#include "utilities/SpinningWaitComponent.h"

#include <atomic>
#include <memory>

namespace brackvane_utilities
{

/** The download manager's first page: signs in to the maker's online store, then fetches the
    account's product list and hands it on.

    Every attempt first asks the service whether the stored token is still good; only when it is
    not, the typed e-mail address and password are sent. While a request is pending the fields
    give way to a waiting overlay. The password is never stored. Every asynchronous step holds a
    safe pointer and does nothing once the page is gone. Message thread.
*/
class DownloadManager::LoginPage : public juce::Component
{
public:
    /** The spinner and a notice, shown while the service is being contacted. */
    class Overlay : public juce::Component
    {
    public:
        Overlay();
        ~Overlay() override;
        void resized() override;

        SpinningWaitComponent spinner;
        juce::Label label;
    };

    /** Keeps the overlay up while it, or any copy of it, exists: creating one posts a
        waiting-on request to the page, destroying one a waiting-off request. Any thread. */
    class ScopedWaiter
    {
    public:
        explicit ScopedWaiter (LoginPage* page);
        ScopedWaiter (const ScopedWaiter& other);
        ~ScopedWaiter();

    private:
        void post (bool on) const;

        juce::Component::SafePointer<LoginPage> page;
        ScopedWaiter& operator= (const ScopedWaiter&) = delete;
    };

    LoginPage (const juce::File& settingsFile,
               std::function<void (std::unique_ptr<juce::XmlElement>)> onProductListReceived,
               const juce::String& defaultEmail,
               const juce::String& message,
               std::function<void()>& onStateChanged);
    ~LoginPage() override;

    /** Checks the stored token, falls back to the typed e-mail address and password, and
        fetches the product list once signed in. */
    void attemptLoginAsync();

    /** Fetches the product list with the stored token. */
    void getListOfProductsAsync();

    bool isSigningIn() const noexcept { return signingIn; }
    bool isSignedIn() const noexcept { return signedIn; }
    bool isOverlayVisible() const noexcept { return overlay.isVisible(); }

    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::TextEditor& getEmailField() noexcept { return emailField; }
    juce::TextEditor& getPasswordField() noexcept { return passwordField; }
    juce::TextButton& getLoginButton() noexcept { return loginButton; }
    Overlay& getOverlay() noexcept { return overlay; }

    /** Shows a failure to the user (title and text, translated); an asynchronous warning box
        unless replaced. */
    std::function<void (const juce::String& title, const juce::String& text)> showMessage;

    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

private:
    void startAttempt (bool afterSignIn);
    void tokenChecked (bool valid, bool afterSignIn, const ScopedWaiter& waiter);
    void productListArrived (const juce::String& text);
    void setWaiting (bool on);
    void postStateChanged();
    void fitMessageFont();

    static constexpr float messageFontHeight = 15.0f, minimumMessageFontHeight = 10.0f;

    AuthorisationState authorisationState;
    std::function<void (std::unique_ptr<juce::XmlElement>)> onProductListReceived;
    juce::Label messageLabel;
    juce::TextEditor emailField, passwordField;
    juce::TextButton loginButton;
    Overlay overlay;
    int waitCount = 0;
    std::atomic<bool> signingIn { false };
    std::atomic<bool> signedIn { false };
    std::function<void()>& onStateChanged;

    /** Cleared when the page goes, for the background reader's progress check. */
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoginPage)
};

} // namespace brackvane_utilities
