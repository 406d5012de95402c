/*
 * Shows the current program's name between two arrows and turns clicks into program changes or
 * calls to the owner's callbacks. A press builds the menu afresh and shows it asynchronously; the
 * chosen id comes back to one handler, which selects a program or calls a callback and then reads
 * the name again. The name is cached for painting, so a program changed elsewhere shows only after
 * updateProgramName().
 */
#include "PluginEditorProgramSelector.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"

namespace brackvane::plugins
{

namespace
{
void callIfSet (const std::function<void()>& f)
{
    if (f)
        f();
}
} // namespace

PluginEditorProgramSelector::PluginEditorProgramSelector (juce::AudioProcessor& p)
    : processor (p)
{
    if (auto* holder = PluginLookAndFeelInstances::getInstance())
    {
        leftArrow.setIcon (holder->icons->paths[6]);
        rightArrow.setIcon (holder->icons->paths[7]);
    }

    for (auto* arrow : { &leftArrow, &rightArrow })
    {
        arrow->addListener (this);
        addAndMakeVisible (arrow);
    }
}

PluginEditorProgramSelector::~PluginEditorProgramSelector()
{
    leftArrow.removeListener (this);
    rightArrow.removeListener (this);
}

void PluginEditorProgramSelector::updateProgramName()
{
    programName = processor.getProgramName (processor.getCurrentProgram());
    repaint();
}

juce::PopupMenu PluginEditorProgramSelector::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const int numPrograms = processor.getNumPrograms();

    for (int i = 0; i < numPrograms; ++i)
    {
        const auto name = processor.getProgramName (i);

        // Ids are the index plus one, because JUCE returns 0 for a menu closed without a choice. A
        // skipped name leaves a gap: if program 3 is "----", program 4 still has id 5.
        if (name != "----")
            menu.addItem (i + 1, name, true, false);
    }

    // Added as items: addSeparator would drop a leading or doubled separator.
    auto addSeparatorItem = [&menu] {
        juce::PopupMenu::Item separator;
        separator.isSeparator = true;
        menu.addItem (std::move (separator));
    };

    if (numPrograms >= 1)
        addSeparatorItem();

    addSeparatorItem();

    const bool pastFirst = processor.getCurrentProgram() > 0;
    menu.addItem (saveId, "Save", pastFirst);
    menu.addItem (saveAsId, "Save as...", true);
    menu.addItem (deleteId, "Delete", pastFirst);

    // Runs last, so the owner gets the finished menu. An item it adds with an id from 1 to the
    // program count would select a program.
    if (onMenu)
        onMenu (menu);

    return menu;
}

void PluginEditorProgramSelector::handleMenuResult (int result)
{
    if (result <= 0)
        return;

    // The fixed ids are matched first; otherwise id 5 selects program 4, and an id past the last
    // program selects nothing.
    switch (result)
    {
        case saveId: callIfSet (onSave); break;
        case saveAsId: callIfSet (onSaveAs); break;
        case deleteId: callIfSet (onDelete); break;
        default:
            if (result - 1 < processor.getNumPrograms())
                processor.setCurrentProgram (result - 1);
            break;
    }

    updateProgramName();
}

void PluginEditorProgramSelector::mouseDown (const juce::MouseEvent&)
{
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withTargetScreenArea (getScreenBounds())
                             .withMinimumWidth (getWidth())
                             .withDeletionCheck (*this);

    // The selector may be deleted while the menu is open; the pointer then reads null and the
    // result is dropped.
    juce::Component::SafePointer<PluginEditorProgramSelector> safe (this);
    createMenu().showMenuAsync (options, [safe] (int result) {
        if (safe != nullptr)
            safe->handleMenuResult (result);
    });
}

void PluginEditorProgramSelector::paint (juce::Graphics& g)
{
    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        g.setFont (frameLook->frameFont.withHeight (13.0f));

    g.setColour (findColour (PluginLookAndFeel::textColourId));
    const auto text = modified ? programName + " *" : programName;
    // The 35 at each side is the 20 margin plus the 15 arrow cell of resized(); change them
    // together.
    g.drawFittedText (text, 35, 0, juce::jmax (0, getWidth() - 70), juce::jmax (0, getHeight()), juce::Justification::centred, 1);
}

void PluginEditorProgramSelector::resized()
{
    auto inner = juce::Rectangle<int> (20, 0, juce::jmax (0, getWidth() - 40), juce::jmax (0, getHeight()));
    const int cell = juce::jmin (15, inner.getWidth());
    // At 200 by 24 the arrows sit at x 20 and 165, both at y 4. withY() sets the final y, so the
    // centre's y has no effect.
    const int y = (juce::jmax (getHeight(), 0) - 15) / 2;

    const auto leftCell = inner.removeFromLeft (cell);
    const auto rightCell = inner.withTrimmedLeft (juce::jmax (0, inner.getWidth() - cell));
    leftArrow.setBounds (juce::Rectangle<int> (15, 15).withCentre ({ leftCell.getCentreX(), y + 7 }).withY (y));
    rightArrow.setBounds (juce::Rectangle<int> (15, 15).withCentre ({ rightCell.getCentreX(), y + 7 }).withY (y));
}

void PluginEditorProgramSelector::timerCallback()
{
    // Makes the timer one-shot: each start leads to a single repaint.
    stopTimer();
    repaint();
}

void PluginEditorProgramSelector::buttonClicked (juce::Button* button)
{
    if (button == &leftArrow)
        callIfSet (onPrevious);
    else if (button == &rightArrow)
        callIfSet (onNext);
    else
        return;

    // Read straight after the callback, so a callback that changes the program later must call
    // updateProgramName() itself.
    updateProgramName();
}

} // namespace brackvane::plugins
