/*
 * Paints a shared badge drawing and reports clicks on it. paint also sets hitArea, which mouseDown
 * tests, so nothing is clickable before the first paint or under another look.
 */
#include "LogoBadge.h"

#include "frame/lookandfeel/KnobVariantLookAndFeel.h"

namespace brackvane::plugins
{

std::shared_ptr<BadgeDrawing> LogoBadge::getSharedDrawing()
{
    static juce::SpinLock lock;
    // The weak pointer lets the drawing go with its last badge and be built anew for the next; the
    // lock keeps two threads from each building one.
    static std::weak_ptr<BadgeDrawing> cached;

    const juce::SpinLock::ScopedLockType sl (lock);

    if (auto existing = cached.lock())
        return existing;

    auto created = std::make_shared<BadgeDrawing>();
    cached = created;
    return created;
}

LogoBadge::LogoBadge()
    : drawing (getSharedDrawing())
{
}

void LogoBadge::paint (juce::Graphics& g)
{
    if (dynamic_cast<KnobVariantLookAndFeel*> (&getLookAndFeel()) == nullptr || drawing == nullptr || drawing->drawing == nullptr)
    {
        hitArea = {};
        return;
    }

    // Centres the badge: a component of 191 by 40 gives (50, 8, 91, 24).
    hitArea = { (getWidth() - 91) / 2, (getHeight() - 24) / 2, 91, 24 };
    const auto target = pressed ? hitArea.reduced (1) : hitArea;
    drawing->drawing->drawWithin (g, target.toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

void LogoBadge::mouseDown (const juce::MouseEvent& e)
{
    if (onClick && hitArea.contains (e.getPosition()))
    {
        pressed = true;
        repaint();
    }
}

void LogoBadge::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed)
        return;

    pressed = false;
    repaint();

    if (! e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

} // namespace brackvane::plugins
