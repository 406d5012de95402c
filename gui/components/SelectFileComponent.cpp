/*
 * Shows a file path in a label with a browse and a clear button beside it. A path chosen in the
 * dialog goes through setPath, while the clear button empties the label directly; both notify
 * synchronously, so the label's onTextChange passes a changed path on to onChange before the call
 * returns. Placing, drawing and colouring are left to IconField, reached through replaceable
 * look-and-feel methods for the first two.
 */
#include "SelectFileComponent.h"

#include "IconField.h"
#include "utilities/FindLookAndFeelMethods.h"

namespace corvant
{

namespace
{
const IconField::Ids selectIds { SelectFileComponent::backgroundColourId, SelectFileComponent::textColourId,
                                 SelectFileComponent::highlightColourId,  SelectFileComponent::highlightedTextColourId,
                                 SelectFileComponent::outlineColourId,    SelectFileComponent::focusedOutlineColourId };

/** An open folder in a 24 x 24 box: the back with its tab, the front leaning to the right. */
juce::Path makeOpenFolder()
{
    juce::Path folder;
    folder.startNewSubPath (2.0f, 4.0f);
    folder.lineTo (9.0f, 4.0f);
    folder.lineTo (11.0f, 6.0f);
    folder.lineTo (19.0f, 6.0f);
    folder.lineTo (19.0f, 9.0f);
    folder.lineTo (6.0f, 9.0f);
    folder.lineTo (2.0f, 18.0f);
    folder.closeSubPath();

    // The front is a second closed outline in the same path. Its top at y = 10.5 lies 1.5 below
    // the back's edge at y = 9, which leaves a visible gap between them.
    folder.startNewSubPath (7.0f, 10.5f);
    folder.lineTo (23.0f, 10.5f);
    folder.lineTo (19.0f, 20.0f);
    folder.lineTo (2.5f, 20.0f);
    folder.closeSubPath();

    folder.setUsingNonZeroWinding (true);
    return folder;
}
} // namespace

const juce::Path& SelectFileComponent::getIcon (int index)
{
    // Index 0 is the clear icon and 1 the folder; other values are clamped to the nearer of the
    // two.
    static const juce::Path icons[] = { IconField::makeClearIcon(), makeOpenFolder() };
    return icons[juce::jlimit (0, 1, index)];
}

SelectFileComponent::LookAndFeelMethods& SelectFileComponent::getDefaultLookAndFeelMethods()
{
    static LookAndFeelMethods methods;
    return methods;
}

void SelectFileComponent::LookAndFeelMethods::layoutSelectFile (SelectFileComponent& field, juce::Label& label,
                                                                juce::ShapeButton& browseButton, juce::ShapeButton& clearButton)
{
    IconField::layout (field, label, browseButton, getIcon (1), clearButton);
}

void SelectFileComponent::LookAndFeelMethods::drawSelectFile (juce::Graphics& g, SelectFileComponent& field)
{
    IconField::draw (g, field, (float) field.cornerRadius, selectIds, false);
}

//==============================================================================
SelectFileComponent::SelectFileComponent()
{
    // Multiplying the brightness by 0.3 turns the mid grey of 128 into a dark grey of about 38 per
    // channel.
    setColour (backgroundColourId, juce::Colour (0xff808080).withMultipliedBrightness (0.3f));
    setColour (textColourId, juce::Colours::white);
    setColour (highlightColourId, juce::Colour (0xff808080));
    setColour (highlightedTextColourId, juce::Colours::white);
    setColour (outlineColourId, juce::Colours::black);
    setColour (focusedOutlineColourId, juce::Colours::black);

    browseButton.onClick = [this] { browseButtonClicked(); };
    addAndMakeVisible (browseButton);

    clearButton.onClick = [this]
    {
        label.setText ({}, juce::sendNotificationSync);
        clearButton.setVisible (false);
    };
    // Stays hidden until setPath receives a path that is not empty.
    addChildComponent (clearButton);

    addAndMakeVisible (label);
    label.onTextChange = [this]
    {
        // Calling an empty std::function would throw, so an unset onChange is skipped.
        if (onChange)
            onChange();
    };

    // Comes last so that the label and both buttons take over the complete set of colours.
    colourChanged();
}

SelectFileComponent::~SelectFileComponent() = default;

SelectFileComponent::LookAndFeelMethods& SelectFileComponent::getMethods()
{
    if (auto* methods = brackvane_utilities::findLookAndFeelMethods<LookAndFeelMethods> (this))
        return *methods;

    return getDefaultLookAndFeelMethods();
}

void SelectFileComponent::setPath (const juce::String& path)
{
    // The button is updated first because setting the label runs onChange synchronously; code
    // called from there already sees the button matching the new path.
    clearButton.setVisible (path.isNotEmpty());
    label.setText (path, juce::sendNotificationSync);
}

void SelectFileComponent::browseButtonClicked()
{
    // A juce::File must be built from an absolute path, so an empty or relative startPath becomes
    // an empty File and gives the dialog no starting place.
    const auto initial = juce::File::isAbsolutePath (startPath) ? juce::File (startPath) : juce::File();
    // The chooser has to be a member: launchAsync returns at once, and the object must live until
    // the dialog reports back. Another click replaces it.
    chooser = std::make_unique<juce::FileChooser> (title, initial, filePatterns, true, false, getTopLevelComponent());

    // The result arrives later, so the callback checks that the field still exists before it calls
    // setPath.
    const juce::Component::SafePointer<SelectFileComponent> safe (this);
    chooser->launchAsync (chooserFlags,
                          [safe] (const juce::FileChooser& done)
                          {
                              if (safe != nullptr)
                                  safe->setPath (done.getResult().getFullPathName());
                          });
}

void SelectFileComponent::resized()
{
    getMethods().layoutSelectFile (*this, label, browseButton, clearButton);
}

void SelectFileComponent::paint (juce::Graphics& g)
{
    getMethods().drawSelectFile (g, *this);
}

void SelectFileComponent::colourChanged()
{
    // Only a colour set on this component itself counts; without one the text is white, whatever
    // the look-and-feel defines.
    const auto text = isColourSpecified (textColourId) ? findColour (textColourId) : juce::Colours::white;
    IconField::distributeColours (*this, label, text, selectIds, browseButton, clearButton);
    repaint();
}

} // namespace corvant
