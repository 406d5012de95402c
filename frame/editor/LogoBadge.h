#pragma once

#include "frame/lookandfeel/BadgeDrawing.h"

#include <functional>
#include <memory>

namespace brackvane::plugins
{

/** The maker's badge at the right end of the plain title bar: a clickable drawing, shown only
    under the product knob looks. */
class LogoBadge : public juce::Component
{
public:
    LogoBadge();

    /** The process's badge drawing, alive while some badge holds it. */
    static std::shared_ptr<BadgeDrawing> getSharedDrawing();

    std::function<void()> onClick;

    bool isPressed() const noexcept { return pressed; }
    juce::Rectangle<int> getHitArea() const noexcept { return hitArea; }

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool pressed = false;
    juce::Rectangle<int> hitArea;
    std::shared_ptr<BadgeDrawing> drawing;
};

} // namespace brackvane::plugins
