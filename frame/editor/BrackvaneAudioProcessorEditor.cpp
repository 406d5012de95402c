/*
 * Gives a plug-in editor its shared frame: look, background, optional title bar and mix-lock
 * button. The constructor subscribes to the processor's state tree and to its settings file. State
 * changes reach the mix-lock button through valueTreePropertyChanged, and settings changes swap
 * the look through changeListenerCallback. The destructor undoes both subscriptions before it
 * takes the parts down.
 */
#include "BrackvaneAudioProcessorEditor.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/processor/BrackvaneAudioProcessor.h"
#include "frame/processor/FrameIdentifiers.h"

namespace brackvane::plugins
{

BrackvaneAudioProcessorEditor::BrackvaneAudioProcessorEditor (BrackvaneAudioProcessor& p, bool withTitlebar)
    : juce::AudioProcessorEditor (p), owner (p), state (p.getState())
{
    setLookAndFeel (&getPluginLookAndFeel (owner.getColourScheme() == 0));

    if (withTitlebar)
    {
        titlebar = std::make_unique<BrackvaneAudioProcessorEditorTitlebar> (owner);
        addAndMakeVisible (*titlebar);
    }

    if (auto* holder = PluginLookAndFeelInstances::getInstance())
        mixLockButton.setIcon (holder->icons->paths[40]);

    mixLockButton.setTooltip ("Mix lock: program changes keep the mix");
    mixLockButton.setToggleState (state.getProperty (ids::mixLock), juce::dontSendNotification);
    // The click only flips the property, with the undo manager attached. The button is updated
    // when the change comes back through valueTreePropertyChanged, so an undo moves it too.
    mixLockButton.onClick = [this] {
        const bool locked = state.getProperty (ids::mixLock);
        state.setProperty (ids::mixLock, ! locked, &owner.getUndoManager());
    };
    addAndMakeVisible (mixLockButton);

    state.addListener (this);
    owner.getSettingsFile().addChangeListener (this);
}

BrackvaneAudioProcessorEditor::~BrackvaneAudioProcessorEditor()
{
    state.removeListener (this);
    owner.editorBeingDeleted (this);
    owner.getSettingsFile().removeChangeListener (this);
    titlebar.reset();
    // The look is shared and not owned here, so the editor lets go of it before its own base class
    // is destroyed.
    setLookAndFeel (nullptr);
}

void BrackvaneAudioProcessorEditor::paint (juce::Graphics& g)
{
    drawVerticalGradient (g, findColour (PluginLookAndFeel::backgroundTopColourId, true),
                          findColour (PluginLookAndFeel::backgroundBottomColourId, true), getLocalBounds());

    // A colour set on this editor wins over the one from its look.
    auto colour = [this] (int id) { return isColourSpecified (id) ? findColour (id) : getLookAndFeel().findColour (id); };

    g.setColour (colour (PluginLookAndFeel::edgeColourId));
    for (const auto& line : edgeLines)
        g.fillRect (line);

    g.setColour (colour (PluginLookAndFeel::separatorColourId));
    for (const auto& line : separatorLines)
        g.fillRect (line);
}

void BrackvaneAudioProcessorEditor::resized()
{
    // The title bar keeps its preferred height unless the editor itself is lower.
    if (titlebar != nullptr)
        titlebar->setBounds (0, 0, getWidth(), juce::jmin (getHeight(), titlebar->getPreferredHeight()));
}

void BrackvaneAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &owner.getSettingsFile())
        return;

    auto& look = getPluginLookAndFeel (owner.getSettingsFile().getIntValue ("colourScheme", 0) == 0);

    // Any setting can trigger this callback, so the look is replaced only when it differs, which
    // spares the child components a needless restyle.
    if (&getLookAndFeel() != &look)
        setLookAndFeel (&look);
}

void BrackvaneAudioProcessorEditor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // Without a notification the button cannot answer this update with a click of its own and flip
    // the property back.
    if (property == ids::mixLock)
        mixLockButton.setToggleState (state.getProperty (ids::mixLock), juce::dontSendNotification);
}

} // namespace brackvane::plugins
