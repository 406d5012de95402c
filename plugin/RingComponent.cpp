/*
 * Paints layered artwork that responds to an XY control and drifts with time. A changed value
 * becomes one skew per layer in updateLayersFromValues, and the next timer tick repaints
 * everything; ticks without a change move layers that have drifted far enough and repaint just
 * those areas. paint then brings the layer caches up to date, recomposes the changed parts of one
 * scene image and draws it. The times in layerTimes decide where each layer stands, so the tick
 * advances them and painting only reads them. Lists of layers, drawables and times share one
 * index, the artwork's layer number.
 */
#include "plugin/RingComponent.h"

#include "plugin/RingArtwork.h"

#include <algorithm>

namespace Morvex
{

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The area scale of the transform. Zero means a layer is flattened to nothing, which the callers
// treat as invisible and skip.
float determinant (const juce::AffineTransform& t) noexcept
{
    return t.mat00 * t.mat11 - t.mat01 * t.mat10;
}

Animation::Setup turning (std::int64_t period)
{
    return { 0, period, 0.0f, twoPi, true };
}

/** How far, in the component's pixels, a layer's art must have moved since it was last drawn
    before a tick moves it: slower drifts wait until they add up to this. */
constexpr float minimumMove = 0.5f;

/** The farthest any point of an area moves from one transform to the other. */
float largestMove (juce::Rectangle<float> area, const juce::AffineTransform& from, const juce::AffineTransform& to)
{
    // The gap between two affine placements of a point is greatest at a corner of the rectangle,
    // so testing the four corners is enough.
    float largest = 0.0f;

    for (auto corner : { area.getTopLeft(), area.getTopRight(), area.getBottomLeft(), area.getBottomRight() })
        largest = std::max (largest, corner.transformedBy (from).getDistanceFrom (corner.transformedBy (to)));

    return largest;
}

/** Side of the square tiles a rendering's content is kept in, in its pixels. */
constexpr int contentTile = 16;

/** The tiles of an image holding any pixel with alpha, as rows of horizontal runs. */
juce::RectangleList<int> findContent (const juce::Image& image)
{
    juce::RectangleList<int> content;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    // Pixels are read as PixelARGB, so the image must be in ARGB format. The scan ends at the
    // first pixel with alpha, and the loops below cut the last tiles to the image: a width of 40
    // gives tiles of 16, 16 and 8.
    const auto tileUsed = [&data] (int x0, int y0, int w, int h)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0)
                    return true;

        return false;
    };

    for (int y = 0; y < data.height; y += contentTile)
    {
        const int h = std::min (contentTile, data.height - y);
        // -1 while no run is open. If the last two tiles of a 40 pixel row are used, they give a
        // single run from 16 to 40, closed after the loop because no empty tile follows it.
        int runStart = -1;

        for (int x = 0; x < data.width; x += contentTile)
        {
            const bool used = tileUsed (x, y, std::min (contentTile, data.width - x), h);

            if (used && runStart < 0)
                runStart = x;
            else if (! used && runStart >= 0)
            {
                content.addWithoutMerging ({ runStart, y, x - runStart, h });
                runStart = -1;
            }
        }

        if (runStart >= 0)
            content.addWithoutMerging ({ runStart, y, data.width - runStart, h });
    }

    return content;
}

/** A grid of cells over a component marking where transformed bitmap content lands, turned into
    a list of rectangles that do not overlap. */
class CellGrid
{
public:
    // Rounded up so that a partial last cell is covered: a width of 100 gives 13 columns, the last
    // reaching 4 pixels past the area. An empty area gives no cells.
    explicit CellGrid (juce::Rectangle<int> area)
        : bounds (area), columns ((area.getWidth() + cell - 1) / cell), rows ((area.getHeight() + cell - 1) / cell),
          cells ((size_t) std::max (0, columns * rows), 0)
    {
    }

    void markAll() { std::fill (cells.begin(), cells.end(), (char) 1); }

    /** Marks the cells a region of the component touches. */
    void mark (const juce::RectangleList<int>& region)
    {
        for (auto r : region)
        {
            r = r.getIntersection (bounds);

            if (r.isEmpty())
                continue;

            // The right and bottom edges are exclusive, hence the - 1: a rectangle from 8 to 16
            // marks cell 1 and leaves cell 2 alone.
            const int c0 = (r.getX() - bounds.getX()) / cell, c1 = (r.getRight() - 1 - bounds.getX()) / cell;
            const int r0 = (r.getY() - bounds.getY()) / cell, r1 = (r.getBottom() - 1 - bounds.getY()) / cell;

            for (int row = r0; row <= r1; ++row)
                std::fill_n (cells.begin() + row * columns + c0, c1 - c0 + 1, (char) 1);
        }
    }

    /** Marks the cells a bitmap's content may touch through the transform: each tile widened by
        the two source pixels a filtered sample reads, and its landing by a pixel more. */
    void mark (const juce::RectangleList<int>& content, const juce::AffineTransform& transform)
    {
        for (const auto& tile : content)
        {
            const auto landing = tile.toFloat().expanded (2.0f).transformedBy (transform).expanded (1.0f);
            const int c0 = std::max (0, (int) std::floor ((landing.getX() - (float) bounds.getX()) / (float) cell));
            const int r0 = std::max (0, (int) std::floor ((landing.getY() - (float) bounds.getY()) / (float) cell));
            // floor matters left of the area: a right edge at -3 gives -1, so the loop doesn't
            // run, where a plain cast would give 0 and mark the first column.
            const int c1 = std::min (columns - 1, (int) std::floor ((landing.getRight() - (float) bounds.getX()) / (float) cell));
            const int r1 = std::min (rows - 1, (int) std::floor ((landing.getBottom() - (float) bounds.getY()) / (float) cell));

            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    cells[(size_t) (r * columns + c)] = 1;
        }
    }

    /** The marked cells: runs of a row, joined with the runs of the rows below that span the
        same columns; clipped to the area. */
    juce::RectangleList<int> toRectangles() const
    {
        juce::RectangleList<int> result;
        // open holds rectangles that reach down to the row above, next those that reach the
        // current row. Columns 0 and 1 marked in two rows and column 0 alone in a third give one
        // 16 x 16 rectangle and one of 8 x 8 beneath it.
        std::vector<juce::Rectangle<int>> open, next;

        const auto flush = [&result] (std::vector<juce::Rectangle<int>>& list)
        {
            for (const auto& r : list)
                result.addWithoutMerging (r);

            list.clear();
        };

        for (int r = 0; r < rows; ++r)
        {
            for (int c = 0; c < columns;)
            {
                if (cells[(size_t) (r * columns + c)] == 0)
                {
                    ++c;
                    continue;
                }

                const int start = c;

                while (c < columns && cells[(size_t) (r * columns + c)] != 0)
                    ++c;

                const juce::Rectangle<int> run (bounds.getX() + start * cell, bounds.getY() + r * cell, (c - start) * cell, cell);
                auto above = std::find_if (open.begin(), open.end(), [&run] (const juce::Rectangle<int>& o)
                                           { return o.getX() == run.getX() && o.getWidth() == run.getWidth(); });

                if (above != open.end())
                {
                    next.push_back (above->withHeight (above->getHeight() + cell));
                    open.erase (above);
                }
                else
                {
                    next.push_back (run);
                }
            }

            // Whatever is still open found no equal run in this row and is finished. The flush
            // also empties the list, so the swap leaves next empty for the following row.
            flush (open);
            std::swap (open, next);
        }

        flush (open);
        result.clipTo (bounds);
        return result;
    }

private:
    static constexpr int cell = 8;
    juce::Rectangle<int> bounds;
    int columns, rows;
    std::vector<char> cells;
};
/** A region of the component in the pixels of an image of it at a scale, grown to whole pixels
    and kept inside the image. */
juce::RectangleList<int> toPixels (const juce::RectangleList<int>& region, float scale, const juce::Image& image)
{
    juce::RectangleList<int> pixels;
    const auto inside = image.getBounds();

    // A component rectangle from 8 to 16 at scale 1.25 becomes 10 to 20; at 1.1 it covers 8.8 to
    // 17.6 and grows to 8 to 18, so no partly covered pixel is missed.
    for (const auto& r : region)
        if (const auto p = (r.toFloat() * scale).getSmallestIntegerContainer().getIntersection (inside); ! p.isEmpty())
            pixels.addWithoutMerging (p);

    return pixels;
}

/** Blends an area of one ARGB image over the same area of another, as drawing it would. */
void blendOver (juce::Image::BitmapData& destination, const juce::Image::BitmapData& source, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        auto* d = reinterpret_cast<juce::PixelARGB*> (destination.getPixelPointer (area.getX(), y));
        const auto* s = reinterpret_cast<const juce::PixelARGB*> (source.getPixelPointer (area.getX(), y));

        for (int x = 0; x < area.getWidth(); ++x)
        {
            // Opaque pixels are copied and clear ones skipped, which gives the same result as
            // blending without its cost. The area must lie inside both images.
            if (const auto alpha = s[x].getAlpha(); alpha == 255)
                d[x] = s[x];
            else if (alpha != 0)
                d[x].blend (s[x]);
        }
    }
}
} // namespace

//==============================================================================
void RingComponent::RingDrawable::renderAtScale (float scale)
{
    if (scale == renderedScale || drawable == nullptr)
        return;

    // Placement later works in these scaled units, so they must change together with the
    // rendering: getLayerTransform divides them out again and the layer keeps its size in the
    // component.
    scaledBounds = { bounds.getX() * scale, bounds.getY() * scale, bounds.getWidth() * scale, bounds.getHeight() * scale };
    renderedScale = scale;

    const int w = std::max (1, (int) std::ceil (scaledBounds.getWidth())), h = std::max (1, (int) std::ceil (scaledBounds.getHeight()));
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    // Shifting by the bounds first puts their top left corner on pixel (0, 0); getBitmapTransform
    // adds that offset back when the image is placed.
    drawable->draw (g, 1.0f, juce::AffineTransform::translation (-bounds.getX(), -bounds.getY()).scaled (scale));
    rendering = image;
    content = findContent (image);
}

//==============================================================================
void RingComponent::Vantor2XYComp::paint (juce::Graphics& g)
{
    const auto thumb = getThumbBounds();
    g.setColour (juce::Colour (0xffffca00));
    g.drawEllipse (thumb.withSizeKeepingCentre (thumb.getWidth() * 0.875f, thumb.getHeight() * 0.875f), thumb.getWidth() * 0.125f);
    g.fillEllipse (thumb.withSizeKeepingCentre (thumb.getWidth() * 0.4f, thumb.getHeight() * 0.4f));
}

//==============================================================================
RingComponent::SkewFunction RingComponent::makeSkewFunction (const Ring& ring, SkewType type)
{
    const float a = ring.amount;
    const float x0 = ring.xMin, x1 = std::max (ring.xMax, ring.xMin);
    const float y0 = ring.yMin, y1 = std::max (ring.yMax, ring.yMin);

    return [a, x0, x1, y0, y1, type] (Skew p) -> Skew
    {
        const auto axis = [a, type] (float v, float lo, float hi)
        {
            // An axis with equal ends ignores the control and gives 0, not the 1 that the start of
            // a shrinking range would.
            if (lo == hi)
                return 0.0f;

            // Values outside the range hold at its ends. With an amount of 0.4 and v a quarter of
            // the way along, shrink gives 1 - 0.1 = 0.9 and grow gives 0.6 + 0.1 = 0.7; both stay
            // between 0.6 and 1.
            const float t = v <= lo ? 0.0f : v >= hi ? 1.0f : (v - lo) / (hi - lo);
            return type == shrink ? 1.0f - a * t : (1.0f - a) + a * t;
        };

        return { axis (p.first, x0, x1), axis (p.second, y0, y1) };
    };
}

RingComponent::RingComponent()
    : juce::GroupComponent ({}, {})
{
    // Opaque promises that paint covers every pixel, so both of its branches start from black.
    setOpaque (true);
    setInterceptsMouseClicks (false, true);

    const auto art = [] (int index) { return &RingArtwork::getLayer (index); };
    const Ring rings[RingArtwork::numLayers] {
        { art (0), 0.15f, true, 0, 1, 0, 0 },     { art (1), 0.15f, true, 0, 0, 0, 1 },   { art (2), 0.4f, true, 0, 0, 0, 1 },
        { art (3), 0.4f, true, 0, 0, 0, 1 },      { art (4), 0.275f, true, 0, 0, 0.5f, 1 }, { art (5), 0.25f, true, 0, 0, 0, 0.5f },
        { art (6), 0.3f, false, 0, 1, 0, 0 },     { art (7), 0.15f, false, 0, 1, 0, 0 }, { art (8), 0.15f, false, 0, 0, 0, 1 },
        { art (9), 0.4f, false, 0, 1, 0, 0 },     { art (10), 0.2f, true, 0, 0, 0, 1 },   { art (11), 0.4f, true, 0, 0, 0, 1 },
        { art (12), 0.4f, true, 0, 0, 0, 1 },     { art (13), 1.0f, false, 0, 1, 0, 0 },  { art (14), 1.0f, false, 0, 1, 0, 0 },
        { art (15), 0.7f, true, 0, 1, 0, 0 },     { art (16), 1.0f, false, 0, 0, 0, 1 },  { art (17), 1.0f, false, 0, 0, 0, 1 },
        { art (18), 1.0f, false, 0, 1, 0, 0 }
    };

    // Rings must be added in index order, since addRing appends. A null animation lets addRing
    // choose the small swing; indices 2, 11 and 12 turn all the way instead.
    for (int i = 0; i <= 6; ++i)
        addRing (rings[i], i == 2 ? Animation::getContinuousRotationAroundCentre (turning (150000), true) : nullptr, shrink, 1.0f);

    for (int i = 7; i <= 12; ++i)
        addRing (rings[i], i == 11 ? Animation::getContinuousRotationAroundCentre (turning (100000), true)
                         : i == 12 ? Animation::getContinuousRotationAroundCentre (turning (200000), false)
                                   : nullptr,
                 grow, 1.0f);

    addRing (rings[13], Animation::getNoAnimation(), shrink, 1.0f);
    addRing (rings[14], Animation::getBonzaiAnimation (makeRandomAnimationSetup (false)), shrink, 0.27f);
    addRing (rings[15], Animation::getBonzaiBirdAnimation (makeRandomAnimationSetup (true)), shrink, 0.27f);
    addRing (rings[16], Animation::getCircuitAnimation ({}, true), grow, 0.27f);
    addRing (rings[17], Animation::getCircuitAnimation ({}, false), grow, 0.27f);
    addRing (rings[18], Animation::getNoAnimation(), shrink, 1.0f);

    // The control's own values are made to share these, so a drag on it arrives at valueChanged
    // like a change from elsewhere.
    xyControl.getXValue().referTo (xValue);
    xyControl.getYValue().referTo (yValue);
    addAndMakeVisible (xyControl);

    xValue.addListener (this);
    yValue.addListener (this);

    layerTimes.assign ((size_t) layers.size(), (std::int64_t) juce::Time::getMillisecondCounter());

    // A layer that wobbles or turns is cached alone; the runs of still layers between them together.
    for (int i = 0; i < RingArtwork::numLayers;)
    {
        LayerCache cache;
        // With the table above this gives 13 caches: layers 6 to 9, 13 to 14 and 16 to 18 share
        // one per run, the others stand alone. A layer that moves often then doesn't force still
        // ones to be redrawn.
        cache.first = i++;

        if (! rings[cache.first].wobble)
            while (i < RingArtwork::numLayers && ! rings[i].wobble)
                ++i;

        cache.last = i - 1;
        caches.push_back (std::move (cache));
    }

    updateLayersFromValues();
    startTimer (83);
}

RingComponent::~RingComponent()
{
    stopTimer();
    xValue.removeListener (this);
    yValue.removeListener (this);
}

void RingComponent::addRing (const Ring& ring, Animation::Function animation, SkewType type, float factor)
{
    auto layer = std::make_unique<RingLayer>();
    layer->animation = animation ? std::move (animation) : Animation::getRotationAroundCentre (makeRandomAnimationSetup (ring.wobble));
    layer->skewFunction = makeSkewFunction (ring, type);
    layers.add (layer.release());

    auto drawable = createRingDrawable (*ring.art);

    // Unreadable art is replaced by an empty drawable, because skipping it would shift the index
    // of the later ones away from their layers.
    if (drawable == nullptr)
        drawable = std::make_unique<RingDrawable>();

    drawable->factor = factor;
    drawables.add (drawable.release());
}

std::unique_ptr<RingComponent::RingDrawable> RingComponent::createRingDrawable (const std::string& svg)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (svg.data(), (int) svg.size()));

    if (xml == nullptr)
        return nullptr;

    auto parsed = juce::Drawable::createFromSVG (*xml);

    if (parsed == nullptr)
        return nullptr;

    auto result = std::make_unique<RingDrawable>();
    result->bounds = parsed->getDrawableBounds();

    // The content area is preferred as it covers the whole canvas. Bounds of the visible shapes
    // would differ from layer to layer, and each would then be fitted to the square at its own
    // size and lose its place.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (parsed.get()); composite != nullptr && ! composite->getContentArea().isEmpty())
        result->bounds = composite->getContentArea();

    // White art on the black ground; the red centre disc becomes a black one.
    parsed->replaceColour (juce::Colour (0xf7000000), juce::Colours::white);
    parsed->replaceColour (juce::Colour (0xff000000), juce::Colours::white);
    // Red must be replaced last: done before the black, the disc would become black and then white
    // with everything else.
    parsed->replaceColour (juce::Colour (0xffff0000), juce::Colour (0xff000000));
    result->drawable = std::move (parsed);
    return result;
}

Animation::Setup RingComponent::makeRandomAnimationSetup (bool enabled)
{
    thread_local juce::Random random (juce::Random::getSystemRandom().nextInt64());
    Animation::Setup setup;
    // nextInt (n) stays below n, so layers start at 1000 to 3999 with periods of 3000 to 4999 and
    // limits between 0.005 and 0.01 on either side. Different values keep the layers from swinging
    // in step.
    setup.startTime = 1000 + random.nextInt (3000);
    setup.period = 3000 + random.nextInt (2000);
    setup.minAngle = -0.005f - 0.005f * random.nextFloat();
    setup.maxAngle = 0.005f + 0.005f * random.nextFloat();
    setup.enabled = enabled;
    return setup;
}

//==============================================================================
void RingComponent::setArtworkLoaded (bool loaded)
{
    if (loaded)
    {
        if (staticArtwork == nullptr)
            staticArtwork = createRingDrawable (RingArtwork::getComposition());

        setBufferedToImage (true);
    }
    else
    {
        staticArtwork.reset();
        setBufferedToImage (false);
        // Runs after the reset, as a tick lets layers drift only when no static artwork is set;
        // otherwise they would wait for the next interval.
        timerCallback();
    }

    repaint();
}

void RingComponent::setAnimating (bool shouldAnimate)
{
    if (shouldAnimate != animating)
    {
        animating = shouldAnimate;
        moveAllLayersTo ((std::int64_t) juce::Time::getMillisecondCounter());
        repaint();
    }
}

void RingComponent::updateLayersFromValues()
{
    // While this runs, valueChanged ignores changes that reach it, which would otherwise start the
    // update again.
    const juce::ScopedValueSetter<bool> guard (updating, true);
    const float x = juce::jlimit (0.0f, 1.0f, (float) (double) xValue.getValue());
    const float y = juce::jlimit (0.0f, 1.0f, (float) (double) yValue.getValue());

    for (auto* layer : layers)
        layer->skew = layer->skewFunction ? layer->skewFunction ({ x, y }) : Skew { x, y };

    listeners.call ([this, x, y] (Listener& l) { l.ringValueChanged (this, x, y); });
    // The repaint waits for the next tick, so a fast drag that changes the values many times
    // between ticks costs one full repaint.
    needsRepaint = true;
}

void RingComponent::valueChanged (juce::Value&)
{
    if (! updating)
        updateLayersFromValues();
}

void RingComponent::moveAllLayersTo (std::int64_t time)
{
    std::fill (layerTimes.begin(), layerTimes.end(), time);
}

// Moves layers to the given time where it shows and returns the area to repaint. It compares
// positions under the present skew only, so a new skew isn't noticed here and needs the full
// repaint requested through needsRepaint.
juce::RectangleList<int> RingComponent::advanceTo (std::int64_t time)
{
    CellGrid changed (getLocalBounds());

    for (int i = 0; i < layers.size(); ++i)
    {
        const auto before = getBitmapTransform (i, layerTimes[(size_t) i]), after = getBitmapTransform (i, time);

        if (before == after)
            continue;

        auto* drawable = drawables[i];

        if (! drawable->rendering.isValid())
        {
            layerTimes[(size_t) i] = time;
            changed.markAll();
            continue;
        }

        // A layer appearing or vanishing always moves; a visible one once it has moved enough.
        if (determinant (before) != 0.0f && determinant (after) != 0.0f
            && largestMove (drawable->content.getBounds().toFloat(), before, after) < minimumMove)
            continue;

        // Reached after enough movement since the last accepted time: at 0.2 pixels a tick the
        // gaps are 0.2, 0.4 and 0.6, and the third tick moves the layer. Skipped layers keep their
        // old time, so the drift adds up.
        layerTimes[(size_t) i] = time;

        // The old place must be erased and the new one drawn, so both are marked.
        for (const auto& t : { before, after })
            if (determinant (t) != 0.0f)
                changed.mark (drawable->content, t);
    }

    return changed.toRectangles();
}

void RingComponent::timerCallback()
{
    // Leaves needsRepaint set, so a change made while hidden is painted on the first tick after
    // the component shows.
    if (! isShowing())
        return;

    const auto now = (std::int64_t) juce::Time::getMillisecondCounter();

    if (needsRepaint)
    {
        moveAllLayersTo (now);
        repaint();
    }
    else if (animating && staticArtwork == nullptr)
    {
        for (const auto& area : advanceTo (now))
            repaint (area);
    }

    needsRepaint = false;
}

//==============================================================================
juce::Rectangle<float> RingComponent::getArea() const
{
    const int side = std::min (getWidth(), getHeight());
    return { (float) ((getWidth() - side) / 2), (float) ((getHeight() - side) / 2), (float) side, (float) side };
}

juce::RectangleList<int> RingComponent::getInnerWindow() const
{
    const float f = drawables.size() > 14 ? drawables[14]->factor : 1.0f;

    if (f == 1.0f)
        return juce::RectangleList<int> (getLocalBounds());

    // For a 200 x 200 component and a factor of 0.27, m is 108 and o is -10. The rectangles are 88
    // x 108 at (56, 46) and 108 x 88 at (46, 56): a square of 108 with 10 pixels cut out of each
    // corner.
    const int m = (int) ((float) std::min (getWidth(), getHeight()) * 2.0f * f);
    const int o = (int) ((float) m * -0.1f);
    const int left = (getWidth() - m) / 2, top = (getHeight() - m) / 2;
    juce::RectangleList<int> window;
    const juce::Rectangle<int> across (left - o, top, std::max (0, m + 2 * o), std::max (0, m));
    const juce::Rectangle<int> upright (left, top - o, std::max (0, m), std::max (0, m + 2 * o));

    if (! across.isEmpty())
        window.addWithoutMerging (across);

    window.add (upright);
    return window;
}

juce::AffineTransform RingComponent::getLayerTransform (int index, std::int64_t time) const
{
    auto* drawable = drawables[index];
    auto* layer = layers[index];

    if (drawable == nullptr || layer == nullptr)
        return {};

    const auto area = getArea();
    const auto b = drawable->scaledBounds;

    Animation::Context context;
    context.time = time;
    context.x = area.getX();
    context.y = area.getY();
    context.width = area.getWidth();
    context.height = area.getHeight();
    // The skew, not the raw control position, reaches the animation, so each layer answers the
    // control with its own range and amount.
    context.xValue = layer->skew.first;
    context.yValue = layer->skew.second;
    context.animating = animating;

    const auto animation = layer->animation ? layer->animation (context) : juce::AffineTransform();

    // Art that failed to load or isn't rendered yet may have no size, and the fit would divide by
    // it.
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return animation;

    // Centred across, standing on the bottom.
    const float v = std::min (area.getWidth() / b.getWidth(), area.getHeight() / b.getHeight());
    // A 465 canvas rendered at scale 2 has bounds of 930; in a square of 200 v is 200 / 930 and
    // the result is 200 again, so the display scale cancels out. The animation follows the fit and
    // works in component coordinates.
    const auto fit = juce::AffineTransform::scale (v).translated (area.getX() + (area.getWidth() - v * b.getWidth()) / 2 - v * b.getX(),
                                                                  area.getY() + (area.getHeight() - v * b.getHeight()) - v * b.getY());
    return fit.followedBy (animation);
}

juce::AffineTransform RingComponent::getBitmapTransform (int index, std::int64_t time) const
{
    const auto b = drawables[index]->scaledBounds;
    return juce::AffineTransform::translation (b.getX(), b.getY()).followedBy (getLayerTransform (index, time));
}

juce::RectangleList<int> RingComponent::getLayerFootprint (int index, std::int64_t time) const
{
    auto* drawable = drawables[index];

    if (drawable == nullptr || ! drawable->rendering.isValid())
        return juce::RectangleList<int> (getLocalBounds());

    const auto transform = getBitmapTransform (index, time);

    if (determinant (transform) == 0.0f)
        return {};

    CellGrid grid (getLocalBounds());
    grid.mark (drawable->content, transform);
    return grid.toRectangles();
}

void RingComponent::drawLayer (juce::Graphics& g, RingDrawable& drawable, const RingLayer* layer, std::int64_t time)
{
    drawable.renderAtScale (g.getInternalContext().getPhysicalPixelScaleFactor());

    if (! drawable.rendering.isValid())
        return;

    // Without a layer, as for the static artwork, the picture is centred in the square and time
    // has no effect.
    const auto transform = layer != nullptr ? getLayerTransform (layers.indexOf (layer), time)
                                            : juce::RectanglePlacement (juce::RectanglePlacement::centred)
                                                  .getTransformToFit (drawable.scaledBounds, getArea());

    if (determinant (transform) == 0.0f)
        return;

    const auto placed = juce::AffineTransform::translation (drawable.scaledBounds.getX(), drawable.scaledBounds.getY()).followedBy (transform);
    CellGrid footprint (getLocalBounds());
    footprint.mark (drawable.content, placed);

    juce::Graphics::ScopedSaveState state (g);

    if (! g.reduceClipRegion (footprint.toRectangles()))
        return;

    g.setOpacity (1.0f);
    g.drawImageTransformed (drawable.rendering, placed);
}

void RingComponent::drawLayerAt (juce::Graphics& g, int index)
{
    // The bonsai and circuit layers show through the inner window only.
    juce::Graphics::ScopedSaveState state (g);

    if (index >= 14 && index <= 17 && ! g.reduceClipRegion (getInnerWindow()))
        return;

    drawLayer (g, *drawables[index], layers[index], layerTimes[(size_t) index]);
}

bool RingComponent::updateCache (LayerCache& cache, float scale, int width, int height)
{
    std::vector<juce::AffineTransform> transforms;

    for (int i = cache.first; i <= cache.last; ++i)
    {
        // Rendering comes first because getBitmapTransform reads bounds that it updates.
        drawables[i]->renderAtScale (scale);
        transforms.push_back (getBitmapTransform (i, layerTimes[(size_t) i]));
    }

    const bool resized = cache.scale != scale || cache.image.getWidth() != width || cache.image.getHeight() != height;

    // Equal transforms at the same size and scale mean the image already shows the layers as they
    // stand, and false tells updateScene to leave this cache's area alone.
    if (! resized && cache.transforms == transforms)
        return false;

    if (resized)
        cache.image = juce::Image (juce::Image::ARGB, width, height, true);
    else
        for (const auto& area : cache.pixels) // only where the layers were holds anything
            cache.image.clear (area);

    juce::Graphics drawing (cache.image);
    CellGrid footprint (getLocalBounds());

    for (int i = cache.first; i <= cache.last; ++i)
    {
        const auto& t = transforms[(size_t) (i - cache.first)];
        auto* drawable = drawables[i];

        if (determinant (t) == 0.0f || ! drawable->rendering.isValid())
            continue;

        CellGrid layer (getLocalBounds());
        layer.mark (drawable->content, t);
        auto clip = layer.toRectangles();
        footprint.mark (clip);

        // The bonsai and circuit layers show through the inner window only.
        if (i >= 14 && i <= 17)
            clip.clipTo (getInnerWindow());

        // Drawn in the image's own pixels, so the clip stays a list of rectangles.
        juce::Graphics::ScopedSaveState state (drawing);

        if (drawing.reduceClipRegion (toPixels (clip, scale, cache.image)))
        {
            drawing.setOpacity (1.0f);
            // t leads to component coordinates and the image is scale times larger, so the scaling
            // is appended after it.
            drawing.drawImageTransformed (drawable->rendering, t.scaled (scale));
        }
    }

    cache.footprint = footprint.toRectangles();
    cache.pixels = toPixels (cache.footprint, scale, cache.image);
    cache.scale = scale;
    cache.transforms = std::move (transforms);
    return true;
}

void RingComponent::updateScene (float scale)
{
    const int w = std::max (1, (int) std::ceil ((float) getWidth() * scale)), h = std::max (1, (int) std::ceil ((float) getHeight() * scale));
    CellGrid changed (getLocalBounds());

    for (auto& cache : caches)
    {
        // Copied since updateCache replaces the footprint. Old and new places are both recomposed,
        // or a moved layer would leave its former picture in the scene.
        const auto before = cache.footprint;

        if (updateCache (cache, scale, w, h))
        {
            changed.mark (before);
            changed.mark (cache.footprint);
        }
    }

    if (sceneScale != scale || scene.getWidth() != w || scene.getHeight() != h || sceneText != getText())
    {
        // The ground the layers are drawn on: black and the group's outline and text.
        background = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colours::black);
        juce::GroupComponent::paint (g);

        // Left uncleared because markAll has composeScene write each pixel of it.
        scene = juce::Image (juce::Image::ARGB, w, h, false);
        sceneScale = scale;
        sceneText = getText();
        changed.markAll();
    }

    composeScene (toPixels (changed.toRectangles(), scale, scene));
}

void RingComponent::composeScene (const juce::RectangleList<int>& area)
{
    if (area.isEmpty())
        return;

    juce::Image::BitmapData out (scene, juce::Image::BitmapData::readWrite);
    std::vector<std::unique_ptr<juce::Image::BitmapData>> in;

    for (auto& cache : caches)
        in.push_back (std::make_unique<juce::Image::BitmapData> (cache.image, juce::Image::BitmapData::readOnly));

    const juce::Image::BitmapData ground (background, juce::Image::BitmapData::readOnly);

    // Each area begins again from the ground, then the caches are blended from first to last,
    // which is the layers' stacking order. Blending onto the previous frame would pile up
    // semi-transparent edges.
    for (const auto& r : area)
    {
        for (int y = r.getY(); y < r.getBottom(); ++y)
            std::copy_n (ground.getPixelPointer (r.getX(), y), r.getWidth() * out.pixelStride, out.getPixelPointer (r.getX(), y));

        for (size_t c = 0; c < caches.size(); ++c)
        {
            if (! caches[c].pixels.intersectsRectangle (r))
                continue;

            for (const auto& f : caches[c].pixels)
                if (const auto both = r.getIntersection (f); ! both.isEmpty())
                    blendOver (out, *in[c], both);
        }
    }
}

void RingComponent::paint (juce::Graphics& g)
{
    if (staticArtwork != nullptr)
    {
        g.fillAll (juce::Colours::black);
        juce::GroupComponent::paint (g);
        drawLayer (g, *staticArtwork, nullptr, (std::int64_t) juce::Time::getMillisecondCounter());
        // The composition already holds this layer; drawing it again from its own rendering puts
        // it on top of the fixed picture.
        drawLayerAt (g, 18);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    updateScene (scale);
    // At scale 2 a 300 wide component has a 600 pixel scene drawn at half size, one scene pixel
    // for each pixel of the display.
    g.drawImageTransformed (scene, juce::AffineTransform::scale (1.0f / scale));
}

// A scale of 0 matches no real one, so the next updateScene rebuilds the ground even at an
// unchanged size.
void RingComponent::colourChanged()
{
    sceneScale = 0.0f; // the ground is drawn again
    repaint();
}

void RingComponent::lookAndFeelChanged()
{
    colourChanged();
}

void RingComponent::enablementChanged()
{
    colourChanged();
}

void RingComponent::resized()
{
    xyControl.setBounds (getLocalBounds());
}

void RingComponent::mouseDown (const juce::MouseEvent& e)
{
    if (e.originalComponent != &xyControl)
        return;

    dragging = true;
    listeners.call ([this] (Listener& l) { l.ringDragStarted (this); });
}

void RingComponent::mouseUp (const juce::MouseEvent& e)
{
    if (e.originalComponent != &xyControl)
        return;

    // The release position has been set but not yet delivered: hand it on while still dragging.
    updateLayersFromValues();
    // Cleared after the last value and before the end notice, so listeners get start, values and
    // end in that order.
    dragging = false;
    listeners.call ([this] (Listener& l) { l.ringDragEnded (this); });
}

} // namespace Morvex
