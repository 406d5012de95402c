#pragma once

#include "GraphicDisplayTypeHandler.h"

#include <array>

namespace corvant
{

/** Handler of "xypath": an XYPathComponent whose seven list positions follow "activeIndex",
    "recordIndex", "cycleActiveIndex", "cycleEndIndex", "positionIndex", "xIndex" and "yIndex"
    (with "part" for names). All seven are bound and registered on every application, absent ones
    as unbound; a new value of any of them makes the display rebuild its trail. Every other
    property is the graphic display's. Nothing without a controller. */
class XYPathComponentTypeHandler : public GraphicDisplayTypeHandler
{
public:
    XYPathComponentTypeHandler();

    juce::Component* addNewComponentFromState (const juce::ValueTree& node, juce::Component* parent) override;
    void updateComponentFromState (juce::Component* component, const juce::ValueTree& node) override;

private:
    const std::array<juce::Identifier, 7> positionIndices { juce::Identifier ("activeIndex"), juce::Identifier ("recordIndex"),
                                                            juce::Identifier ("cycleActiveIndex"), juce::Identifier ("cycleEndIndex"),
                                                            juce::Identifier ("positionIndex"), juce::Identifier ("xIndex"),
                                                            juce::Identifier ("yIndex") };
};

} // namespace corvant
