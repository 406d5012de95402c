/*
 * Edits a time through one knob with two meanings. In free mode the knob is the normalised
 * free-time parameter; in synced mode it spans a range of seconds taken from the tempo, and its
 * position is stored as a note value and a multiplier. User actions write only to the parameters,
 * and updateFromParameters() brings the controls back in line, so the owner must call it after
 * parameter, mode or tempo changes.
 */
#include "SyncedTimePanel.h"

#include "frame/lookandfeel/PluginLookAndFeelInstances.h"
#include "frame/processor/ParameterTextConversions.h"

namespace brackvane::plugins
{

SyncedTimePanel::SyncedTimePanel (juce::AudioProcessorValueTreeState& state, const ParameterIds& ids, PositionSource source)
    : sync (state, ids.sync), noteValue (state, ids.noteValue), multiplier (state, ids.multiplier),
      freeTime (state, ids.freeTime), second (state, ids.second), position (std::move (source))
{
    knob.setRange (0.0, 1.0);
    knob.addListener (this);
    addAndMakeVisible (knob);

    auto* holder = PluginLookAndFeelInstances::getInstance();

    for (int n = 0; n < 4; ++n)
    {
        auto& button = noteButtons[(size_t) n];
        button = std::make_unique<PluginEditorButton> ("", PluginEditorButton::toggleStyle);
        if (holder != nullptr)
            button->setIcon (holder->icons->paths[(size_t) (22 + n)]);
        button->addListener (this);
        addChildComponent (*button);
    }

    noteBox.addItemList ({ "1/2", "1/4", "1/8", "1/16" }, 1);
    secondBox.addItemList ({ "Straight", "Dotted", "Triplet" }, 1);
    noteBox.addListener (this);
    secondBox.addListener (this);
    multiplierLabel.setText ("x", juce::dontSendNotification);
    freeLabel.setText ("Free", juce::dontSendNotification);

    for (auto* c : { (juce::Component*) &noteBox, (juce::Component*) &secondBox, (juce::Component*) &multiplierLabel,
                     (juce::Component*) &freeLabel })
        addChildComponent (c);

    addAndMakeVisible (timeLabel);
    // Comes last because it shows, hides and places the note buttons, which must exist by then.
    updateFromParameters();
}

SyncedTimePanel::~SyncedTimePanel()
{
    knob.removeListener (this);
}

float SyncedTimePanel::noteDuration (int n) const
{
    return getNoteDurationSeconds (n, position ? position() : juce::Optional<juce::AudioPlayHead::PositionInfo>());
}

juce::Range<float> SyncedTimePanel::getSyncedRange() const
{
    const auto whole = getWholeNoteFractionSeconds (position ? position() : juce::Optional<juce::AudioPlayHead::PositionInfo>(), 1.0f);
    // Runs from half a 1/16 note to twice a 1/2 note, each end limited to 5 seconds. A whole note
    // of 2 s gives 0.0625 to 2 s; one of 8 s gives 0.25 to 5 s.
    return { juce::jlimit (0.0f, 5.0f, whole * 0.0625f * 0.5f), juce::jlimit (0.0f, 5.0f, whole * 0.5f * 2.0f) };
}

void SyncedTimePanel::updateFromParameters()
{
    const juce::ScopedValueSetter<bool> guard (updating, true);
    const bool synced = isSynced();

    for (auto& button : noteButtons)
        button->setVisible (synced);
    for (auto* c : { (juce::Component*) &noteBox, (juce::Component*) &secondBox, (juce::Component*) &multiplierLabel })
        c->setVisible (synced);
    freeLabel.setVisible (! synced);

    const int note = noteValue.rawValue != nullptr ? juce::roundToInt (noteValue.rawValue->load()) : 0;
    // Note value 4, which the knob can store, has no entry in the box, so the box then shows no
    // selection.
    noteBox.setSelectedItemIndex (note, juce::dontSendNotification);
    if (second.rawValue != nullptr)
        secondBox.setSelectedItemIndex (juce::roundToInt (second.rawValue->load()), juce::dontSendNotification);

    if (synced)
    {
        const auto range = getSyncedRange();
        const auto factor = multiplier.rawValue != nullptr ? multiplier.rawValue->load() : 1.0f;
        const auto t = juce::jlimit (0.0f, 5.0f, factor * noteDuration (note));
        // The skew gives short times more of the knob's travel and must be set before
        // placeNoteButtons(), which reads it through the knob.
        knob.setSkewFactor (0.5, false);
        // With a range of 0.0625 to 2 s, a time of 0.5 s gives 0.4375 / 1.9375, about 0.226. The
        // skew of 0.5 takes the square root, so the knob stands at about 0.475 of its turn.
        knob.setValue ((t - range.getStart()) / range.getLength(), juce::dontSendNotification);
        timeLabel.setText (juce::String::formatted ("%.1f ms", (double) t * 1000.0), juce::dontSendNotification);
    }
    else
    {
        knob.setSkewFactor (1.0, false);
        const auto raw = freeTime.rawValue != nullptr ? freeTime.rawValue->load() : 0.0f;
        knob.setValue (freeTime.range.convertTo0to1 (raw), juce::dontSendNotification);
        // The free-time parameter is already in milliseconds, while the synced time is in seconds
        // and is multiplied by 1000 above.
        timeLabel.setText (juce::String::formatted ("%.1f ms", (double) raw), juce::dontSendNotification);
    }

    // The buttons' angles depend on the tempo and the skew, so they are placed again on each
    // update.
    placeNoteButtons();
}

void SyncedTimePanel::sliderValueChanged (juce::Slider*)
{
    if (updating)
        return;

    if (! isSynced())
    {
        if (freeTime.parameter != nullptr)
            freeTime.parameter->setValueNotifyingHost ((float) knob.getValue());
        return;
    }

    const auto range = getSyncedRange();
    const auto chosen = (float) knob.getValue() * range.getLength() + range.getStart();
    int best = 0;
    float bestRatio = 0.0f, bestDistance = std::numeric_limits<float>::max();

    // Finds the unit whose length is closest to the chosen time by ratio; entry 4 is a fixed
    // second. If notes 0 to 3 last 1, 0.5, 0.25 and 0.125 s, a choice of 0.6 s gives the ratios
    // 0.6, 1.2, 2.4, 4.8 and 0.6, so note 1 with multiplier 1.2 is stored.
    for (int n = 0; n <= 4; ++n)
    {
        const auto ratio = chosen / (n < 4 ? noteDuration (n) : 1.0f);
        const auto distance = std::abs (1.0f - ratio);

        // The strict comparison lets the earlier entry win a tie: a note that lasts exactly one
        // second is preferred to entry 4.
        if (distance < bestDistance)
        {
            best = n;
            bestRatio = ratio;
            bestDistance = distance;
        }
    }

    // No gesture is opened here, since sliderDragStarted() has already begun one for both
    // parameters.
    noteValue.setValue ((float) best);
    multiplier.setValue (bestRatio);
}

void SyncedTimePanel::sliderDragStarted (juce::Slider*)
{
    // Opens gestures just for the parameters the current mode writes.
    for (auto* ref : isSynced() ? std::initializer_list<ParameterRef*> { &noteValue, &multiplier } : std::initializer_list<ParameterRef*> { &freeTime })
        if (ref->parameter != nullptr)
            ref->parameter->beginChangeGesture();
}

void SyncedTimePanel::sliderDragEnded (juce::Slider*)
{
    for (auto* ref : isSynced() ? std::initializer_list<ParameterRef*> { &noteValue, &multiplier } : std::initializer_list<ParameterRef*> { &freeTime })
        if (ref->parameter != nullptr)
            ref->parameter->endChangeGesture();
}

void SyncedTimePanel::buttonClicked (juce::Button* button)
{
    for (int n = 0; n < 4; ++n)
    {
        if (button == noteButtons[(size_t) n].get())
        {
            noteValue.setValueAsGesture ((float) n);
            // Resets the multiplier so that the time is exactly the note's length, dropping any
            // factor left by the knob.
            multiplier.setValueAsGesture (1.0f);
        }
    }
}

void SyncedTimePanel::comboBoxChanged (juce::ComboBox* box)
{
    // Only the user's choices arrive here, because updateFromParameters() sets both boxes without
    // notification.
    if (box == &noteBox)
    {
        noteValue.setValueAsGesture ((float) noteBox.getSelectedItemIndex());
        multiplier.setValueAsGesture (1.0f);
    }
    else if (box == &secondBox)
    {
        second.setValueAsGesture ((float) secondBox.getSelectedItemIndex());
    }
}

void SyncedTimePanel::resized()
{
    const int w8 = juce::jmax (0, getWidth() - 8), h8 = juce::jmax (0, getHeight() - 8);

    const int bottom = juce::jmin (h8, 20);
    noteBox.setBounds (4, h8 - bottom + 8, w8, bottom);
    // Shares the note box's place; the mode decides which of the two is visible.
    freeLabel.setBounds (4, h8 - bottom + 8, w8, bottom);

    const int r = juce::jmin (h8 - juce::jmin (h8, 10), 20);
    const int side = juce::jmin (w8, 50);
    secondBox.setBounds (4, 4, side, r);
    multiplierLabel.setBounds (4 + w8 - side, 4, side, r);
    timeLabel.setBounds (4 + side, 4, juce::jmax (0, w8 - 2 * side), r);

    const int rest = h8 - juce::jmin (h8, 10) - r;
    const int gap = juce::jmin (rest, 7);
    const int b = rest - gap;
    const int s = juce::jmin (b, w8);
    // At 158 by 138 the cell is 93 square and the knob 73 square at (42, 41). The 20 taken off
    // leaves a margin for the note buttons around it.
    knob.setBounds ((w8 - s) / 2 + 14, r + gap + (b - s) / 2 + 14, juce::jmax (0, s - 20), juce::jmax (0, s - 20));

    placeNoteButtons();
}

void SyncedTimePanel::placeNoteButtons()
{
    const auto bounds = knob.getBounds().toFloat();
    const auto radius = bounds.getWidth() * 0.5f + 5.0f;
    const auto centre = bounds.getCentre();
    const auto params = knob.getRotaryParameters();
    const auto range = getSyncedRange();

    for (int n = 0; n < 4; ++n)
    {
        const auto value = (noteDuration (n) - range.getStart()) / range.getLength();
        // Goes through the knob's own skew so that a button lies where the pointer stands for that
        // note. The limit keeps notes outside the range at the ends of the arc.
        const auto p = (float) knob.valueToProportionOfLength (juce::jlimit (0.0, 1.0, (double) value));
        // Rotary angles count clockwise from the top, but cos and sin start at the right, hence
        // the quarter turn taken off.
        const auto a = p * (params.endAngleRadians - params.startAngleRadians) + params.startAngleRadians - juce::MathConstants<float>::halfPi;
        const auto x = (int) std::floor (centre.x + std::cos (a) * radius), y = (int) std::floor (centre.y + std::sin (a) * radius);
        noteButtons[(size_t) n]->setBounds (x - 6, y - 6, 12, 12);
    }
}

} // namespace brackvane::plugins
