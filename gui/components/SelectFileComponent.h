#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace corvant
{

/** Shows a chosen file or folder path in a label between a browse button, which opens an
    asynchronous file chooser, and a clear button shown only while a path is shown. `onChange`
    runs whenever the shown path changes. The owner sets the chooser's title, start path,
    patterns and flags directly. Layout and drawing go through LookAndFeelMethods, looked up in
    the look-and-feels of the field and its parents, else a default instance. Message thread. */
class SelectFileComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x7654400,
        textColourId = 0x7654401,
        highlightColourId = 0x7654402,
        highlightedTextColourId = 0x7654403,
        outlineColourId = 0x7654404,
        focusedOutlineColourId = 0x7654405
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        /** Browse square on the left, clear square on the right, the label between them. */
        virtual void layoutSelectFile (SelectFileComponent& field, juce::Label& label, juce::ShapeButton& browseButton,
                                       juce::ShapeButton& clearButton);

        /** Rounded box in the background colour, outlined; no focus outline. */
        virtual void drawSelectFile (juce::Graphics& g, SelectFileComponent& field);
    };

    SelectFileComponent();
    ~SelectFileComponent() override;

    /** Shows the path (the clear button only when it is not empty); onChange runs. */
    void setPath (const juce::String& path);
    juce::String getPath() const { return label.getText(); }

    juce::Label& getLabel() noexcept { return label; }
    juce::ShapeButton& getBrowseButton() noexcept { return browseButton; }
    juce::ShapeButton& getClearButton() noexcept { return clearButton; }
    juce::FileChooser* getFileChooser() const noexcept { return chooser.get(); }

    /** Icon 0 (clear) and icon 1 (open folder in a 24 x 24 box). */
    static const juce::Path& getIcon (int index);
    static LookAndFeelMethods& getDefaultLookAndFeelMethods();

    void resized() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

    std::function<void()> onChange;
    juce::String title, startPath, filePatterns;
    int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories;
    int cornerRadius = 3;

private:
    void browseButtonClicked();
    LookAndFeelMethods& getMethods();

    juce::Label label;
    juce::ShapeButton browseButton { {}, juce::Colours::black, juce::Colours::black, juce::Colours::black };
    juce::ShapeButton clearButton { {}, juce::Colours::black, juce::Colours::black, juce::Colours::black };
    std::unique_ptr<juce::FileChooser> chooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectFileComponent)
};

} // namespace corvant
