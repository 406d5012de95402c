#pragma once

#include "ComponentTypeHandler.h"

#include "gui/components/EnvelopeComponent.h"

namespace corvant
{

/** Handler of `envelope`: an EnvelopeComponent built from the element's attributes, with every
    stage value (`rate`NN, `level`NN, `slope`NN, or consecutive ids from `autoIndex`) and the
    global slots (`stageCountIndex` ... `zoomIndex`) bound to parameters.

    Rates and levels travel normalised; slopes and the global slots in their real units, converted
    both ways through the controller. Edits reach the controller as gestures (begin, values,
    end). `stageCount` and `minStageCount` are held to 0..EnvelopeComponent::maxStages and a
    `sustainStage` outside the stages is ignored. One handler serves every envelope; it keeps no
    per-component state.
*/
class EnvelopeTypeHandler : public ComponentTypeHandler,
                            public EnvelopeComponent::Listener
{
public:
    EnvelopeTypeHandler();

    /** None without a controller. */
    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;
    void updateComponentFromParameter (juce::Component* component, Morvex::Controller* controller, int parameterId,
                                       float value) override;

    void displayValueChanged (EnvelopeComponent* component, int parameterIndex, float value) override;
    void displayDragStarted (int parameterIndex) override;
    void displayDragEnded (int parameterIndex) override;

private:
    void applyAutomaticIndices (EnvelopeComponent& envelope, const juce::ValueTree& node, int part, int stageCount);
    void applyStage (EnvelopeComponent& envelope, const juce::ValueTree& node, int part, int stage, bool autoIndex);
    void applyHandles (EnvelopeComponent& envelope, const juce::ValueTree& node, int stageCount);
};

} // namespace corvant
