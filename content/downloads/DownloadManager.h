#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace brackvane_utilities
{

class DownloadsState;

/** The page in which the user signs in to the maker's online store and lists and fetches the
    content of the account: the sign-in page until a product list has arrived, then the
    downloads list with a bar of "Logout", "Notify of minor updates" and, when the owner asks for
    it, "Close". It owns the download state and tells its owner of every change of its sign-in
    or list state through `onStateChanged` (posted, so it runs after the change was laid out).
    Message thread.
*/
class DownloadManager : public juce::Component
{
public:
    /** How a look-and-feel can take over the downloads list's look. */
    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        virtual void setUpDownloadsListBox (juce::Component& listBox) = 0;
        virtual void setUpDownloadButton (juce::TextButton& button, const juce::ValueTree& product) = 0;
        virtual void setUpIgnoreButton (juce::TextButton& button, const juce::ValueTree& product) = 0;
        virtual void drawDownloadsListRow (juce::Component& listBox, const juce::ValueTree& products, int productIndex,
                                           juce::Graphics& g, int width, int height, bool isSelected) = 0;
    };

    /** The state as the panel in the editor sees it. */
    enum class Status
    {
        offline,
        signingIn,
        needsSignIn,
        busy,
        updatesAvailable,
        upToDate
    };

    class LoginPage;
    class DownloadsList;

    DownloadManager (const juce::File& settingsFile, const juce::String& defaultEmail,
                     std::function<void()> onStateChanged, const juce::String& signInMessage);
    ~DownloadManager() override;

    /** Shows a new sign-in page (nothing when one is shown); the list and state go. */
    void createAndShowLoginPage (const juce::String& message);

    /** Builds the product tree from the service's list (usable, unique, filtered products),
        then, posted, the download state and the downloads list. Null does nothing. */
    void createDownloadsList (std::unique_ptr<juce::XmlElement> productList);

    /** Keeps only the products for which the filter answers true, from the next list on. */
    void setProductFilter (std::function<bool (const juce::ValueTree&)> filter);

    /** The Close button's text and click handler; it shows exactly while a handler is set. */
    void setCloseButton (const juce::String& text, std::function<void()> onClick);

    /** Records a version of a product as downloaded, also before any list arrived. */
    void markProductDownloaded (const juce::String& productId, const juce::String& version);

    /** Starts the sign-in page's attempt, when that page is shown. */
    void retrySignIn();

    /** Removes the stored token and shows the sign-in page again; the e-mail address stays. */
    void logout();

    /** The status, given whether the internet can be reached. */
    Status getStatus (bool internetAvailable) const;

    /** Whether the status depends on the connectivity probe. */
    bool statusNeedsConnectivity() const;

    /** Works the status out without blocking this thread: the connectivity probe, when the
        status needs it, runs on a background thread. `done` runs on the message thread, with the
        status as it is then, and only while this manager exists. */
    void checkStatusAsync (std::function<void (Status)> done);

    LoginPage* getLoginPage() const noexcept { return loginPage.get(); }
    DownloadsList* getDownloadsList() const noexcept { return downloadsList.get(); }
    DownloadsState* getDownloadsState() const noexcept { return downloadsState.get(); }
    juce::TextButton& getLogoutButton() noexcept { return logoutButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::ToggleButton& getNotifyToggle() noexcept { return notifyToggle; }
    const juce::File& getSettingsFile() const noexcept { return settingsFile; }

    void lookAndFeelChanged() override;
    void resized() override;

    /** Called with each new download state; unset unless an owner wants it. */
    std::function<void (DownloadsState&)> downloadsStateCallback;

    /** Run by a row's download button; starts the launcher unless replaced. */
    std::function<void (DownloadsState&, const juce::ValueTree&)> onDownload;

private:
    void showDownloadsList (juce::ValueTree products);
    void postStateChanged();

    juce::File settingsFile;
    juce::String defaultEmail;
    juce::String signInMessage;
    juce::LookAndFeel_V4 lookAndFeel;
    std::function<void()> onStateChanged;
    std::function<bool (const juce::ValueTree&)> productFilter;
    std::unique_ptr<LoginPage> loginPage;
    std::unique_ptr<DownloadsState> downloadsState;
    std::unique_ptr<DownloadsList> downloadsList;
    juce::TextButton logoutButton;
    juce::TextButton closeButton;
    juce::ToggleButton notifyToggle;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DownloadManager)
};

} // namespace brackvane_utilities
