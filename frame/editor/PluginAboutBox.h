#pragma once

#include "AboutBlob.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace brackvane::plugins
{

class BrackvaneAudioProcessor;

/** The frame's about window, 600 by 450, always on top: name, version and build date, two links
    and a close button over the gradient, the logo and three drifting shapes. Closing deletes it;
    the title bar that opened it also deletes it when it goes. */
class PluginAboutBox : public juce::Component, private juce::Button::Listener, public juce::Timer
{
public:
    /** onDesktop: a window of its own (false keeps it a plain component, for painting tests). */
    explicit PluginAboutBox (BrackvaneAudioProcessor& processor, bool onDesktop = true);
    ~PluginAboutBox() override;

    static void reseedBlob (AboutBlob& blob, int width, int height);
    juce::String buildAboutText() const;

    /** "Mmm DD YYYY" from the compiler's date text ("Dec  7 2026" gives "Dec 07 2026"). */
    static juce::String formatBuildDate (const char* compilerDate);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    juce::ShapeButton& getCloseButton() noexcept { return *closeButton; }
    juce::HyperlinkButton& getLink (int index) noexcept { return *links[(size_t) index]; }
    juce::TextEditor& getTextEditor() noexcept { return *textEditor; }
    std::array<AboutBlob, 3>& getBlobs() noexcept { return blobs; }

private:
    void buttonClicked (juce::Button*) override;

    std::unique_ptr<juce::ShapeButton> closeButton;
    std::array<std::unique_ptr<juce::HyperlinkButton>, 2> links;
    std::unique_ptr<juce::TextEditor> textEditor;
    std::array<AboutBlob, 3> blobs;
    BrackvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginAboutBox)
};

} // namespace brackvane::plugins
