#pragma once

#include "PresetBrowser.h"

#include <functional>

/** The preview of the preset selected in the browser: an image, the name, "by " and the author,
    and the description.

    The image is the preset's "icon" (a file in one of the libraries, or base-64 image data), else
    the look-and-feel's, else the embedded icon of its category. An icon file is opened only when
    it is a regular file inside a registered library folder, every link on both sides resolved,
    and no larger than maxImageFileBytes.
*/
class PresetPreview : public brackvane_utilities::PresetBrowser::PreviewComponent
{
public:
    static constexpr juce::int64 maxImageFileBytes = 8 * 1024 * 1024;

    PresetPreview();
    ~PresetPreview() override;

    void setPreset (const juce::ValueTree& preset) override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label& getNameLabel() noexcept { return nameLabel; }
    juce::Label& getAuthorLabel() noexcept { return authorLabel; }
    juce::TextEditor& getDescription() noexcept { return description; }
    juce::Component* getImage() const noexcept { return image.get(); }

    /** The description as shown: more than five lines are joined into one. */
    static juce::String flattenDescription (const juce::String& text);

    /** The file an icon text may be read from, every link resolved, or none (outside the
        libraries once every link on both sides is resolved, not a regular file, too large). */
    static juce::File findImageFile (const juce::String& iconText);

    /** Opens an image file; plain file reading unless the plug-in installs its sample-container
        reader here (which also reads scrambled containers). */
    static std::function<std::unique_ptr<juce::InputStream> (const juce::File&)> openImageStream;

private:
    std::unique_ptr<juce::Component> createImage();

    juce::Label nameLabel, authorLabel;
    juce::TextEditor description;
    juce::ValueTree currentPreset;
    std::unique_ptr<juce::Component> image;
};
