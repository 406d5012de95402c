#pragma once

#include "ButtonTypeHandler.h"
#include "PGraphics.h"

#include <memory>

namespace corvant
{

/** Handler of `shapebutton`: a framework shape button whose shape is the cog outline
    ("cogShape") or a path resource, with its colours and outline from the colour registry. The
    outlines are shared by the shape button handlers of every builder. */
class ShapeButtonTypeHandler : public ButtonTypeHandler
{
public:
    ShapeButtonTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    std::shared_ptr<PGraphics> outlines;
};

} // namespace corvant
