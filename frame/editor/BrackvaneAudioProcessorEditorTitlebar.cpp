/*
 * Runs the strip at the top of the editor in three columns: menu, name, undo and redo on the left,
 * the program selector in the middle, the A/B slots on the right. Clicks act on the processor, and
 * the controls are refreshed when its undo manager or state tree reports a change, so changes made
 * elsewhere show up as well. The frame menu opens asynchronously and delivers its choice to
 * handleMenuResult, which also creates and replaces the about box.
 */
#include "BrackvaneAudioProcessorEditorTitlebar.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/processor/BrackvaneAudioProcessor.h"
#include "frame/processor/FrameIdentifiers.h"

#include "utilities/platform/SpecialFolders.h"

namespace brackvane::plugins
{

namespace
{
juce::Path icon (size_t index)
{
    // Without the shared instances the buttons get an empty path, and the bar can still be built.
    auto* holder = PluginLookAndFeelInstances::getInstance();
    return holder != nullptr ? holder->icons->paths[index] : juce::Path();
}
} // namespace

// The order matters: updateUndoButtons, updateSlotButtons and the listener callbacks use the
// buttons and the selector without null checks, so all of these are created before the bar
// subscribes.
BrackvaneAudioProcessorEditorTitlebar::BrackvaneAudioProcessorEditorTitlebar (BrackvaneAudioProcessor& p, int height)
    : preferredHeight (height), processor (&p), state (p.getState())
{
    nameLabel = std::make_unique<juce::Label> ("name", processor->getName());
    nameLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*nameLabel);

    menuButton = std::make_unique<PluginEditorButton>();
    menuButton->setIcon (icon (3));
    undoButton = std::make_unique<PluginEditorButton>();
    undoButton->setIcon (icon (4));
    undoButton->setTooltip ("Undo");
    redoButton = std::make_unique<PluginEditorButton>();
    redoButton->setIcon (icon (5));
    redoButton->setTooltip ("Redo");

    programSelector = std::make_unique<PluginEditorProgramSelector> (p);
    programSelector->onPrevious = [this] {
        // Stepping stops at both ends and does not wrap around: program 0 has no previous one, and
        // of 8 programs number 7 has no next.
        if (processor->getCurrentProgram() > 0)
            processor->setCurrentProgram (processor->getCurrentProgram() - 1);
    };
    programSelector->onNext = [this] {
        if (processor->getCurrentProgram() + 1 < processor->getNumPrograms())
            processor->setCurrentProgram (processor->getCurrentProgram() + 1);
    };
    programSelector->updateProgramName();
    programSelector->setModified (state.getProperty (ids::programDirty));

    slotIndicator = std::make_unique<PluginEditorButton> ("", PluginEditorButton::fixedStyle);
    slotIndicator->setIcon (icon (15));
    // The indicator is only a picture beside the slots, so it takes no clicks and is left out of
    // the listener loop below.
    slotIndicator->setInterceptsMouseClicks (false, false);
    slotA = std::make_unique<PluginEditorButton> ("A", PluginEditorButton::toggleStyle);
    slotB = std::make_unique<PluginEditorButton> ("B", PluginEditorButton::toggleStyle);

    for (auto* button : { menuButton.get(), undoButton.get(), redoButton.get(), slotA.get(), slotB.get() })
        button->addListener (this);

    // A braced list in a loop needs one element type, hence the casts to Component.
    for (juce::Component* c : { (juce::Component*) menuButton.get(), (juce::Component*) undoButton.get(),
                                (juce::Component*) redoButton.get(), (juce::Component*) programSelector.get(),
                                (juce::Component*) slotIndicator.get(), (juce::Component*) slotA.get(), (juce::Component*) slotB.get() })
        addAndMakeVisible (c);

    processor->getUndoManager().addChangeListener (this);
    state.addListener (this);
    updateUndoButtons();
    updateSlotButtons();
}

BrackvaneAudioProcessorEditorTitlebar::~BrackvaneAudioProcessorEditorTitlebar()
{
    // Unsubscribing comes first, so that no callback can reach a control that has already been
    // reset.
    processor->getUndoManager().removeChangeListener (this);
    state.removeListener (this);

    // The about box must not outlive the editor: it draws with the frame look-and-feels, which
    // go when the module does.
    if (aboutBox != nullptr)
        delete aboutBox.getComponent();

    extra.reset();
    slotB.reset();
    slotA.reset();
    slotIndicator.reset();
    programSelector.reset();
    redoButton.reset();
    undoButton.reset();
    menuButton.reset();
    nameLabel.reset();
}

// Takes ownership and destroys any earlier extra component; passing null just removes it. The
// component is added hidden, because resized decides whether there is room to show it.
void BrackvaneAudioProcessorEditorTitlebar::setExtraComponent (std::unique_ptr<juce::Component> component)
{
    extra = std::move (component);

    if (extra != nullptr)
        addChildComponent (*extra);

    resized();
}

void BrackvaneAudioProcessorEditorTitlebar::lookAndFeelChanged()
{
    // The frame font is available only from a PluginLookAndFeel; under any other look the label
    // keeps the font it has.
    if (auto* frameLook = dynamic_cast<PluginLookAndFeel*> (&getLookAndFeel()))
        nameLabel->setFont (frameLook->frameFont.withHeight (21.0f));
}

void BrackvaneAudioProcessorEditorTitlebar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    auto colour = [this] (int id) { return isColourSpecified (id) ? findColour (id) : getLookAndFeel().findColour (id); };

    g.setColour (colour (PluginLookAndFeel::edgeColourId));
    // The inner minimum makes the edge line vanish, instead of landing above the bar, when the
    // height is 0.
    g.fillRect (0, h - juce::jmin (h, 1), w, juce::jmin (h, 1));

    g.setColour (colour (PluginLookAndFeel::separatorColourId));
    g.fillRect (juce::roundToInt ((float) w * 0.333f), 0, 1, h);
    g.fillRect (juce::roundToInt ((float) w * 0.666f), 0, 1, h);
}

// Cells are cut from what is left of a column, each limited to the remainder, so a narrow bar
// shrinks them to 0 and never hands the label a negative width. The buttons keep their fixed sizes
// and are centred in their cells.
void BrackvaneAudioProcessorEditorTitlebar::resized()
{
    const int w = getWidth(), h = getHeight();
    const int third = juce::jmin (w, (int) ((float) w * 0.3333f));

    // At a width of 900 the column is 299 wide. The menu cell takes 33 and leaves 266; redo takes
    // the last 40 and sits at x 270, undo the 40 before it at x 230, which leaves up to 186 for
    // the name.
    const int m = juce::jmin (third, 33);
    menuButton->setBounds ((m - 19) / 2, (h - 19) / 2, 19, 19);
    int r = third - m;

    const int c1 = juce::jmin (r, 40);
    r -= c1;
    redoButton->setBounds (m + r + (c1 - 17) / 2, (h - 17) / 2, 17, 17);

    const int c2 = juce::jmin (r, 40);
    r -= c2;
    undoButton->setBounds (m + r + (c2 - 17) / 2, (h - 17) / 2, 17, 17);

    // The label is only as wide as its text plus 5, so that the gap up to the undo button can be
    // measured for the extra component.
    const auto textWidth = (int) std::ceil (nameLabel->getFont().getStringWidthFloat (nameLabel->getText()));
    nameLabel->setBounds (m, 0, juce::jmin (r, textWidth + 5), h);

    const int s = (int) ((float) w * 0.3333f);
    // Centred from the full width and not placed after the left column, so the rounding of the
    // columns does not push it off the middle.
    programSelector->setBounds ((w - s) / 2, 0, s, h);

    // The right column fills from its left edge: at a width of 900 it starts at 601, and the three
    // buttons sit at 612, 652 and 692.
    int x = w - third, remaining = third;
    for (auto* c : { (juce::Component*) slotIndicator.get(), (juce::Component*) slotA.get(), (juce::Component*) slotB.get() })
    {
        const int cell = juce::jmin (remaining, 40);
        c->setBounds (x + (cell - 17) / 2, (h - 17) / 2, 17, 17);
        x += cell;
        remaining -= cell;
    }

    if (extra != nullptr)
    {
        // The limit of 65 is the component's width of 55 with 5 pixels free on either side. This
        // has to follow the placing of the label and the undo button, whose bounds it reads.
        const int gap = undoButton->getX() - nameLabel->getRight();

        if (gap < 65)
        {
            extra->setVisible (false);
        }
        else
        {
            extra->setVisible (true);
            extra->setBounds (nameLabel->getRight() + 5, 8, 55, juce::jmax (0, h - 16));
        }
    }
}

juce::PopupMenu BrackvaneAudioProcessorEditorTitlebar::createFrameMenu()
{
    // The menu is built anew for each opening, so the tick follows the stored setting: 0 ticks
    // Dark, 1 ticks Light, and other values tick neither.
    const int scheme = processor->getSettingsFile().getIntValue ("colourScheme", 0);

    juce::PopupMenu schemes;
    schemes.addItem (lightId, "Light", true, scheme == 1);
    schemes.addItem (darkId, "Dark", true, scheme == 0);

    juce::PopupMenu menu;
    // A popup opens in a window of its own and would not inherit the look of this bar, so it is
    // passed on explicitly.
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addSubMenu ("Colour Scheme", schemes, true);
    menu.addSeparator();
    menu.addItem (helpId, "Help...");
    menu.addItem (aboutId, "About...");
    return menu;
}

void BrackvaneAudioProcessorEditorTitlebar::handleMenuResult (int result)
{
    switch (result)
    {
        case aboutId:
        {
            // Deleting the earlier box first means the bar keeps at most one. The new one is held
            // through aboutBox, which the destructor also checks.
            if (aboutBox != nullptr)
                delete aboutBox.getComponent();

            auto* box = new PluginAboutBox (*processor);
            box->centreWithSize (box->getWidth(), box->getHeight());
            box->setVisible (true);
            aboutBox = box;
            break;
        }
        // Only the processor is told here; the editor changes its look when the settings file
        // reports a change.
        case darkId: processor->setColourScheme (BrackvaneAudioProcessor::dark); break;
        case lightId: processor->setColourScheme (BrackvaneAudioProcessor::light); break;
        case helpId:
        {
            const auto help = getHelpFile();

            // When the folder is unknown getHelpFile returns an empty File, which does not exist
            // as a file, so the menu item then does nothing.
            if (help.existsAsFile())
                help.startAsProcess();
            break;
        }
        // A menu closed without a choice reports 0, which JUCE reserves for that case, and ends
        // here.
        default: break;
    }
}

juce::File BrackvaneAudioProcessorEditorTitlebar::getHelpFile() const
{
    const auto folder = brackvane_utilities::SpecialFolders::commonApplicationData();

    if (folder == juce::File())
        return {};

    return folder.getChildFile ("Brackvane/Help").getChildFile (processor->getPluginInfo().extraText2);
}

void BrackvaneAudioProcessorEditorTitlebar::buttonClicked (juce::Button* button)
{
    if (button == menuButton.get())
    {
        // showMenuAsync returns at once and the choice arrives later. The plus sign turns the
        // lambda into the plain function pointer that forComponent takes.
        createFrameMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (button),
                                         juce::ModalCallbackFunction::forComponent (
                                             +[] (int result, BrackvaneAudioProcessorEditorTitlebar* bar) {
                                                 // forComponent tracks the bar and passes null if it
                                                 // was deleted while the menu was open, for instance
                                                 // because the editor closed.
                                                 if (bar != nullptr)
                                                     bar->handleMenuResult (result);
                                             },
                                             this));
    }
    else if (button == undoButton.get())
    {
        processor->getUndoManager().undo();
    }
    else if (button == redoButton.get())
    {
        processor->getUndoManager().redo();
    }
    else if (button == slotA.get())
    {
        // The slot buttons only request a state; their lit look follows from updateSlotButtons
        // when the state property changes.
        processor->setABState (0);
    }
    else if (button == slotB.get())
    {
        processor->setABState (1);
    }
}

// Maps each state property to the control that shows it. The values are read again from the
// processor or the bar's own state tree, and other properties are ignored.
void BrackvaneAudioProcessorEditorTitlebar::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::state)
        updateSlotButtons();
    else if (property == ids::programDirty)
        programSelector->setModified (state.getProperty (ids::programDirty));
    else if (property == ids::programID)
        programSelector->updateProgramName();
}

void BrackvaneAudioProcessorEditorTitlebar::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &processor->getUndoManager())
        updateUndoButtons();
}

void BrackvaneAudioProcessorEditorTitlebar::updateUndoButtons()
{
    // Both buttons are refreshed together, since one undo can use up the last undo step and create
    // the first redo step.
    undoButton->setEnabled (processor->getUndoManager().canUndo());
    redoButton->setEnabled (processor->getUndoManager().canRedo());
}

void BrackvaneAudioProcessorEditorTitlebar::updateSlotButtons()
{
    // Both toggles derive from the one value, so A and B are never lit together. Sending a
    // notification here would count as a click and call setABState again through buttonClicked.
    slotA->setToggleState (processor->getABState() == 0, juce::dontSendNotification);
    slotB->setToggleState (processor->getABState() == 1, juce::dontSendNotification);
}

} // namespace brackvane::plugins
