#pragma once

#include "Envelope2TypeHandler.h"

namespace corvant
{

/** Builds "curve" elements: an envelope-2 editor over a keyboard strip of the 128 notes.
    Adds "drawKeyboard" (off unless given) and "moveFirstAndLastStageToEdges" (on unless given)
    and the white and black key colours. */
class CurveTypeHandler : public Envelope2TypeHandler
{
public:
    CurveTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const juce::Identifier drawKeyboard { "drawKeyboard" }, moveFirstAndLastStageToEdges { "moveFirstAndLastStageToEdges" };
};

} // namespace corvant
