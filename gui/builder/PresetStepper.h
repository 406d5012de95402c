#pragma once

namespace juce
{
class Component;
}

namespace corvant
{

/** A type handler whose components browse presets: a step command bound to one of them moves
    its selection one preset back or forward. Message thread. */
class PresetStepper
{
public:
    virtual ~PresetStepper() = default;

    /** Steps the browser when the id is one of its step parameters; `next` picks the direction. */
    virtual void stepSelection (juce::Component* browser, int parameterId, bool next) = 0;
};

} // namespace corvant
