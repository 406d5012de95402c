/*
 * Implements the dialogs with JUCE's alert windows and file chooser. Each call returns before the
 * user has answered, and an answer that matters arrives later through the callback.
 */
#include "plugin/ContentDialogs.h"

namespace Morvex
{
namespace
{
class JuceContentDialogs : public ContentDialogs
{
public:
    void askOkCancel (const juce::String& title, const juce::String& message, std::function<void (int)> onClosed) override
    {
        juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, {}, {}, nullptr,
                                            juce::ModalCallbackFunction::create (std::move (onClosed)));
    }

    void showWarning (const juce::String& title, const juce::String& message) override
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
    }

    void choose (const juce::String& title, const juce::File& start, const juce::String& patterns, bool folders,
                 juce::Component* parent, std::function<void (const juce::File&)> onChosen) override
    {
        // Held as a member because launchAsync returns at once and the chooser must live until its
        // callback has run. Opening another replaces it, which destroys the earlier chooser.
        chooser = std::make_unique<juce::FileChooser> (title, start, patterns, true, false, parent);
        const int flags = juce::FileBrowserComponent::openMode
                          | (folders ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles);

        // The callback is moved into the lambda because it has to outlive this call. A cancelled
        // chooser yields an empty file.
        chooser->launchAsync (flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& c) { onChosen (c.getResult()); });
    }

private:
    std::unique_ptr<juce::FileChooser> chooser;
};
} // namespace

std::unique_ptr<ContentDialogs> ContentDialogs::createDefault()
{
    return std::make_unique<JuceContentDialogs>();
}

} // namespace Morvex
