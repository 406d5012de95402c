/*
 * Builds a set of named icon paths and serves them as plain paths or as filled drawables. The
 * constructor fills the map once, and getInstance shares one object among its holders. Most shapes
 * are laid out in a unit square with y pointing down, while "fastforward", "fastrewind" and "loop"
 * run wider. Embedded resources add further names: getIconPath tries the map before them,
 * createIcon tries them first. The "power" symbol is not in the map, since its shape depends on
 * the bounds and the stroke thickness.
 */
#include "CorvantGraphics.h"

#include "IconShapes.h"

#include "utilities/EmbeddedResources.h"

using IconShapes::strokeOutline;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

juce::Path triangle (float x1, float y1, float x2, float y2, float x3, float y3)
{
    juce::Path p;
    p.addTriangle (x1, y1, x2, y2, x3, y3);
    return p;
}

juce::Path polygon (std::initializer_list<juce::Point<float>> points, bool closed)
{
    juce::Path p;
    bool first = true;

    for (auto point : points)
    {
        if (first)
            p.startNewSubPath (point);
        else
            p.lineTo (point);

        first = false;
    }

    // Closing adds the edge from the last point to the first; an open outline, such as the page
    // fold in makeNew, goes without it.
    if (closed)
        p.closeSubPath();

    return p;
}

juce::Path line (float x1, float y1, float x2, float y2)
{
    juce::Path p;
    p.startNewSubPath (x1, y1);
    p.lineTo (x2, y2);
    return p;
}

// A circular arrow, three quarters of a circle, its head at the top right.
juce::Path makeRefresh()
{
    const juce::Point<float> centre (0.5f, 0.55f);
    // JUCE measures arc angles clockwise from twelve o'clock: the arc runs from 108 to 378
    // degrees, a sweep of 270, and ends 18 degrees past the top.
    const float radius = 0.36f, start = 0.6f * pi, end = 2.1f * pi;

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, end, true);
    auto icon = strokeOutline (arc, 0.12f);

    // The arc's end, about (0.61, 0.21). The minus sign is there because y grows downwards.
    const juce::Point<float> tip (centre.x + radius * std::sin (end), centre.y - radius * std::cos (end));
    const juce::Point<float> along (std::cos (end), std::sin (end)), outwards (std::sin (end), -std::cos (end));
    // The arrow's point lies 0.18 further along the tangent, near (0.78, 0.26). Its base is 0.3
    // wide, against 0.12 for the arc.
    const auto head = tip + along * 0.18f;
    const auto a = tip + outwards * 0.15f, b = tip - outwards * 0.15f;
    icon.addTriangle (a, head, b);
    return icon;
}

juce::Path makeDuplicate()
{
    juce::Path back, front;
    back.addRectangle (0.05f, 0.35f, 0.6f, 0.6f);
    front.addRectangle (0.35f, 0.05f, 0.6f, 0.6f);
    // Both squares are outlines, so the edges of both show where they overlap, between 0.35 and
    // 0.65.
    auto icon = strokeOutline (back, 0.1f);
    icon.addPath (strokeOutline (front, 0.1f));
    return icon;
}

juce::Path makeNew()
{
    auto icon = strokeOutline (polygon ({ { 0.2f, 0.05f }, { 0.6f, 0.05f }, { 0.8f, 0.25f }, { 0.8f, 0.95f }, { 0.2f, 0.95f } }, true), 0.08f);
    icon.addPath (strokeOutline (polygon ({ { 0.6f, 0.05f }, { 0.6f, 0.25f }, { 0.8f, 0.25f } }, false), 0.06f));
    return icon;
}

juce::Path makePaste()
{
    juce::Path board;
    board.addRoundedRectangle (0.15f, 0.1f, 0.7f, 0.85f, 0.08f);
    auto icon = strokeOutline (board, 0.08f);
    // The clip is centred on the board at x = 0.5 and reaches across its top edge at y = 0.1.
    icon.addRoundedRectangle (0.33f, 0.0f, 0.34f, 0.2f, 0.05f);
    return icon;
}

juce::Path makeBrowse()
{
    return strokeOutline (polygon ({ { 0.05f, 0.15f }, { 0.38f, 0.15f }, { 0.48f, 0.28f }, { 0.95f, 0.28f }, { 0.95f, 0.88f }, { 0.05f, 0.88f } }, true), 0.08f);
}

// A ring and a bar with round ends.
juce::Path ringAndBar (juce::Rectangle<float> ellipse, float ringThickness, juce::Line<float> bar, float barThickness)
{
    juce::Path ring;
    ring.addEllipse (ellipse);
    auto icon = strokeOutline (ring, ringThickness);
    icon.addPath (strokeOutline (line (bar.getStartX(), bar.getStartY(), bar.getEndX(), bar.getEndY()), barThickness,
                                 juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return icon;
}

juce::Path makeRotary()
{
    return ringAndBar ({ 0.05f, 0.05f, 0.9f, 0.9f }, 0.08f, { 0.5f, 0.12f, 0.5f, 0.45f }, 0.1f);
}

juce::Path makeSliders()
{
    juce::Path icon;
    const float rows[] { 0.2f, 0.5f, 0.8f }, thumbs[] { 0.3f, 0.7f, 0.45f };

    for (int i = 0; i < 3; ++i)
    {
        // Subtracting half the height centres the bar and its thumb on the row: the first thumb
        // spans 0.23 to 0.37 across and 0.08 to 0.32 down.
        icon.addRectangle (0.0f, rows[i] - 0.03f, 1.0f, 0.06f);
        icon.addRectangle (thumbs[i] - 0.07f, rows[i] - 0.12f, 0.14f, 0.24f);
    }

    return icon;
}

juce::Path makeSave()
{
    auto icon = strokeOutline (polygon ({ { 0.05f, 0.55f }, { 0.05f, 0.95f }, { 0.95f, 0.95f }, { 0.95f, 0.55f } }, false), 0.08f);
    // The shaft ends at 0.42 and the head starts at 0.4; the overlap avoids a seam between them.
    icon.addRectangle (0.42f, 0.02f, 0.16f, 0.4f);
    icon.addTriangle (0.25f, 0.4f, 0.75f, 0.4f, 0.5f, 0.72f);
    return icon;
}

juce::Path makeZoom()
{
    // The ring's middle line crosses the diagonal at 0.35 + 0.3 * 0.707 = 0.56, so a bar starting
    // at 0.58 joins the ring.
    return ringAndBar ({ 0.05f, 0.05f, 0.6f, 0.6f }, 0.1f, { 0.58f, 0.58f, 0.93f, 0.93f }, 0.14f);
}

juce::Path makeMidi()
{
    juce::Path socket;
    socket.addEllipse (0.03f, 0.03f, 0.94f, 0.94f);
    auto icon = strokeOutline (socket, 0.06f);

    for (int i = 0; i < 5; ++i)
    {
        // Steps of 45 degrees from 90 to 270 place the five dots on the lower half circle, from
        // (0.78, 0.5) through (0.5, 0.78) to (0.22, 0.5).
        const float angle = pi * (0.5f + 0.25f * (float) i);
        const float x = 0.5f + 0.28f * std::sin (angle), y = 0.5f - 0.28f * std::cos (angle);
        icon.addEllipse (x - 0.055f, y - 0.055f, 0.11f, 0.11f);
    }

    icon.addRectangle (0.44f, 0.03f, 0.12f, 0.12f);
    return icon;
}

juce::Path makeFmMatrix()
{
    juce::Path icon;
    icon.addRectangle (0.05f, 0.05f, 0.25f, 0.25f);
    icon.addRectangle (0.7f, 0.05f, 0.25f, 0.25f);
    icon.addRectangle (0.375f, 0.7f, 0.25f, 0.25f);
    icon.addArrow ({ 0.3f, 0.175f, 0.7f, 0.175f }, 0.04f, 0.12f, 0.1f);
    // Both lower arrows start at the bottom edge of an upper box and meet the top of the lower box
    // at 0.45 and 0.55, on either side of its middle.
    icon.addArrow ({ 0.175f, 0.3f, 0.45f, 0.7f }, 0.04f, 0.12f, 0.1f);
    icon.addArrow ({ 0.825f, 0.3f, 0.55f, 0.7f }, 0.04f, 0.12f, 0.1f);
    return icon;
}
} // namespace

CorvantGraphics::CorvantGraphics()
{
    const float third = 1.0f / 3.0f;

    juce::Path stop;
    stop.addRectangle (0.0f, 0.0f, 1.0f, 1.0f);
    icons["stop"] = stop;

    juce::Path pause;
    pause.addRectangle (0.0f, 0.0f, third, 1.0f);
    pause.addRectangle (2.0f * third, 0.0f, third, 1.0f);
    icons["pause"] = pause;

    icons["play"] = triangle (0, 0, 1, 0.5f, 0, 1);
    icons["arrowright"] = icons["play"];
    icons["arrowleft"] = triangle (1, 0, 1, 1, 0, 0.5f);
    icons["arrowup"] = triangle (0.5f, 0, 1, 1, 0, 1);
    icons["arrowdown"] = triangle (0, 0, 1, 0, 0.5f, 1);

    juce::Path record;
    record.addEllipse (0.0f, 0.0f, 1.0f, 1.0f);
    icons["record"] = record;

    auto fastForward = triangle (0, 0, 1, 0.5f, 0, 1);
    fastForward.addTriangle (1, 0, 2, 0.5f, 1, 1);
    icons["fastforward"] = fastForward;

    auto fastRewind = triangle (1, 0, 1, 1, 0, 0.5f);
    fastRewind.addTriangle (2, 0, 2, 1, 1, 0.5f);
    icons["fastrewind"] = fastRewind;

    auto loop = triangle (0.9f, 1, 0.5f, 1, 0.5f, 0.6f);
    // The pie segments leave an inner hole of 0.6, so their band is 0.5 * (1 - 0.6) = 0.2 thick.
    // The bar between them has the same height, which lets the pieces join without a step.
    loop.addPieSegment (0.0f, 0.0f, 1.0f, 1.0f, pi, 2.0f * pi, 0.6f);
    loop.addRectangle (0.5f, 0.0f, 0.5f, 0.2f);
    loop.addPieSegment (0.5f, 0.0f, 1.0f, 1.0f, 0.0f, pi, 0.6f);
    loop.addTriangle (1, 1, 0.8f, 0.8f, 1, 0.8f);
    icons["loop"] = loop;

    juce::Path add;
    add.addRectangle (0.0f, 0.4f, 1.0f, 0.2f);
    add.addRectangle (0.4f, 0.0f, 0.2f, 1.0f);
    icons["add"] = add;

    // A turn of 45 degrees about the centre makes the upright plus a diagonal cross.
    const auto quarterTurn = juce::AffineTransform::rotation (pi / 4.0f, 0.5f, 0.5f);
    auto cross = add;
    cross.applyTransform (quarterTurn);
    icons["delete"] = cross;

    auto deleteCircle = record;
    // The cross is one outline running anticlockwise, against the clockwise ellipse. The windings
    // cancel inside it, which cuts a hole in the disc; listed the other way round, the points
    // would leave the disc solid.
    deleteCircle.addPath (polygon ({ { 0.4f, 0.1f }, { 0.4f, 0.4f }, { 0.1f, 0.4f }, { 0.1f, 0.6f }, { 0.4f, 0.6f }, { 0.4f, 0.9f },
                                     { 0.6f, 0.9f }, { 0.6f, 0.6f }, { 0.9f, 0.6f }, { 0.9f, 0.4f }, { 0.6f, 0.4f }, { 0.6f, 0.1f } }, true));
    deleteCircle.applyTransform (quarterTurn);
    icons["deletecircle"] = deleteCircle;

    juce::Path remove;
    remove.addRectangle (0.0f, 0.4f, 1.0f, 0.2f);
    icons["remove"] = remove;

    icons["refresh"] = makeRefresh();
    icons["duplicate"] = makeDuplicate();
    icons["new"] = makeNew();
    icons["paste"] = makePaste();
    icons["browse"] = makeBrowse();
    icons["rotary"] = makeRotary();
    icons["sliders"] = makeSliders();
    icons["vsliders"] = makeSliders();
    icons["vsliders"].applyTransform (juce::AffineTransform (0, 1, 0, 1, 0, 0)); // x and y swapped
    icons["save"] = makeSave();
    icons["settings"] = IconShapes::makeCog ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.76f, 0.32f);
    icons["zoom"] = makeZoom();
    icons["midi"] = makeMidi();
    icons["fmmatrix"] = makeFmMatrix();
    icons["cogshape"] = pGraphics.cog;

    // Overlapping parts of the same direction then merge: the middle of "add", covered by both
    // bars, stays filled, where the even-odd rule would leave a hole.
    for (auto& entry : icons)
        entry.second.setUsingNonZeroWinding (true);
}

std::shared_ptr<CorvantGraphics> CorvantGraphics::getInstance()
{
    static juce::SpinLock lock;
    static std::weak_ptr<CorvantGraphics> current;

    // The lock is held while the set is built, so two threads cannot build two. Nothing in the
    // constructor may call getInstance, because a SpinLock is not re-entrant.
    const juce::SpinLock::ScopedLockType sl (lock);
    auto instance = current.lock();

    if (instance == nullptr)
    {
        instance = std::make_shared<CorvantGraphics>();
        // The weak pointer does not keep the set alive: it goes with its last holder, and a later
        // call builds a new one.
        current = instance;
    }

    return instance;
}

juce::Path CorvantGraphics::getIconPath (const juce::String& name) const
{
    // The name is lowered before the search, so keys added to the map must be lower case. The
    // resource look-up below gets the name as it was given.
    if (const auto found = icons.find (name.toLowerCase()); found != icons.end())
        return found->second;

    int size = 0;

    if (const char* data = brackvane_utilities::lookUpEmbeddedResource (name.toRawUTF8(), size))
    {
        juce::Path path;
        path.loadPathFromData (data, (size_t) size);
        return path;
    }

    return {};
}

std::unique_ptr<juce::Drawable> CorvantGraphics::createIcon (const juce::String& name, const juce::FillType& fill,
                                                             const juce::FillType& strokeFill, juce::Rectangle<float> bounds,
                                                             float strokeThickness) const
{
    if (name.isEmpty())
        return {};

    int size = 0;

    // A resource is drawn as it is: fill, stroke, bounds and thickness have no effect on it.
    if (const char* data = brackvane_utilities::lookUpEmbeddedResource (name.toRawUTF8(), size))
        return juce::Drawable::createFromImageData (data, (size_t) size);

    auto drawable = std::make_unique<juce::DrawablePath>();

    // This test is case-sensitive, unlike the search in the map.
    if (name == "power")
    {
        drawable->setPath (createPowerSymbol (bounds, strokeThickness));
        drawable->setFill (juce::Colours::transparentBlack);
        drawable->setStrokeFill (strokeFill);
        drawable->setStrokeType ({ strokeThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded });
        return drawable;
    }

    // The path keeps its own coordinates, so the caller has to scale the drawable to `bounds`. An
    // unknown name gives a drawable with an empty path, not null.
    drawable->setPath (getIconPath (name));
    drawable->setFill (fill);
    drawable->setStrokeFill (strokeFill);
    return drawable;
}

juce::Path CorvantGraphics::createPowerSymbol (juce::Rectangle<float> bounds, float strokeThickness)
{
    const float t = strokeThickness;
    const float left = bounds.getX() + t / 2.0f;
    // Half the stroke lies outside the path, so the box shrinks by one thickness in all. A stroke
    // of 20 in a box of 20 by 20 leaves a diameter of 0 and so an empty path.
    const float width = juce::jmax (bounds.getWidth() - t, 0.0f);
    const float height = juce::jmax (bounds.getHeight() - t, 0.0f);
    const float diameter = juce::jmin (width, height);

    // The gap angle divides by the diameter: nothing to draw in an empty box.
    if (! (diameter > 0.0f) || ! std::isfinite (t))
        return {};

    // The arc starts 15 percent of the height further down, which leaves room for the bar to rise
    // above it.
    float arcTop = bounds.getY() + t / 2.0f + 0.15f * height;

    if (height > width)
        arcTop += height - width;

    // Half the opening at the top, as an angle that widens with the stroke. In a box of 100 by 100
    // with thickness 4 the diameter is 96, and sin (12.5 / 96) * pi / 2 is about 0.2 radians on
    // each side.
    const float gap = std::sin ((2.5f * t + 2.5f) / diameter) * pi / 2.0f;
    const float centreX = left + diameter / 2.0f;

    juce::Path symbol;
    symbol.addArc (left, arcTop, diameter, height, gap, 2.0f * pi - gap, true);
    // In that same box the bar runs from y = 2 to y = 64.4 at x = 50, through the opening of the
    // arc.
    symbol.startNewSubPath (centreX, arcTop - 0.15f * height);
    symbol.lineTo (centreX, arcTop + height / 2.0f);
    return symbol;
}

juce::StringArray CorvantGraphics::getIconNames() const
{
    juce::StringArray names;

    // Lists the names in the map; "power" and the embedded resources can be drawn too but are not
    // included.
    for (auto& entry : icons)
        names.add (entry.first);

    return names;
}
