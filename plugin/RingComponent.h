#pragma once

#include "gui/components/XYComp.h"
#include "plugin/Animation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Morvex
{

/** The performance page's two-axis control: an XY thumb over a round scene of layered art. The
    thumb's x and y (0..1, y = 1 at the top) live in two juce::Values; every move reshapes the
    scene (each layer scaled by a skew function of x or y, some turning or wobbling over time)
    and is reported to the listeners. Display modes: the static composition
    (setArtworkLoaded (true)), or the layered scene with or without time animation
    (setAnimating). Each layer's art is rendered to a bitmap once per physical pixel scale;
    paints draw those bitmaps through transforms, each clipped to where its art lands, into
    images of the component kept until their layers move, blend those into one image of the
    scene where they changed, and copy that. While animating, each
    timer tick moves the layers to the time and repaints only where a layer moved. Message
    thread only. */
class RingComponent : public juce::GroupComponent, public juce::Value::Listener, private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void ringValueChanged (RingComponent*, float x, float y) = 0;
        virtual void ringDragStarted (RingComponent*) {}
        virtual void ringDragEnded (RingComponent*) {}
    };

    enum SkewType
    {
        shrink = 0,
        grow = 1
    };

    using Skew = std::pair<float, float>;
    using SkewFunction = std::function<Skew (Skew)>;

    /** One art layer: its animation and the skew of the thumb position it is drawn with. */
    struct RingLayer
    {
        Animation::Function animation;
        SkewFunction skewFunction;
        Skew skew { 0.0f, 0.0f };
    };

    /** A layer's art with its bitmap at the last physical pixel scale. */
    struct RingDrawable
    {
        std::unique_ptr<juce::Drawable> drawable;
        juce::Image rendering;
        float factor = 1.0f;
        juce::Rectangle<float> bounds, scaledBounds;
        float renderedScale = -1.0f;

        /** The tiles of the rendering that hold any visible pixel, in its pixels: drawing is
            clipped to where they land, so the empty rest of the bitmap costs nothing. */
        juce::RectangleList<int> content;

        void renderAtScale (float scale);
    };

    /** Layer art: amount of skew, whether it wobbles, and the x and y ranges the skew follows. */
    struct Ring
    {
        const std::string* art;
        float amount;
        bool wobble;
        float xMin, xMax, yMin, yMax;
    };

    /** The skew of a ring's layer: per axis, t = the position's share of the axis range (0
        below, 1 above); shrink gives 1 - a t, grow (1 - a) + a t; an empty range gives 0. */
    static SkewFunction makeSkewFunction (const Ring& ring, SkewType type);

    RingComponent();
    ~RingComponent() override;

    juce::Value& getXValue() noexcept { return xValue; }
    juce::Value& getYValue() noexcept { return yValue; }

    int getXParameterIndex() const noexcept { return xParameterIndex; }
    int getYParameterIndex() const noexcept { return yParameterIndex; }
    void setXParameterIndex (int index) noexcept { xParameterIndex = index; }
    void setYParameterIndex (int index) noexcept { yParameterIndex = index; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** True loads the static composition and buffers the component to an image; false returns
        to the layered scene. */
    void setArtworkLoaded (bool loaded);
    bool isArtworkLoaded() const noexcept { return staticArtwork != nullptr; }

    void setAnimating (bool shouldAnimate);
    bool isAnimating() const noexcept { return animating; }

    /** True between a press on the thumb area and its release. */
    bool isDragging() const noexcept { return dragging; }

    const juce::OwnedArray<RingLayer>& getLayers() const noexcept { return layers; }
    const juce::OwnedArray<RingDrawable>& getDrawables() const noexcept { return drawables; }
    corvant::XYComp& getXYControl() noexcept { return xyControl; }

    /** The largest centred square. */
    juce::Rectangle<float> getArea() const;
    /** The inner window the bonsai and circuit layers are clipped to. */
    juce::RectangleList<int> getInnerWindow() const;

    /** The transform a layer's bitmap is drawn with (all zeros hides it). */
    juce::AffineTransform getLayerTransform (int index, std::int64_t time) const;

    /** The millisecond time a layer is drawn at: that of the last frame in which it moved. */
    std::int64_t getLayerTime (int index) const { return layerTimes[(size_t) index]; }

    /** The part of the component a layer's art covers when drawn at a time (for its bitmap at the
        last scale painted; the whole component before the first paint); empty while hidden. */
    juce::RectangleList<int> getLayerFootprint (int index, std::int64_t time) const;

    /** Moves every layer whose transform differs at `time` to it and answers the part of the
        component that changed: where those layers were and where they are now. The timer
        repaints only that while animating. */
    juce::RectangleList<int> advanceTo (std::int64_t time);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;
    void lookAndFeelChanged() override;
    void enablementChanged() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void valueChanged (juce::Value&) override;

private:
    /** The thumb control: a yellow ring with a dot. */
    class Vantor2XYComp : public corvant::XYComp
    {
    public:
        Vantor2XYComp() : XYComp (12.0f, 12) {}
        void paint (juce::Graphics& g) override;
    };

    void addRing (const Ring& ring, Animation::Function animation, SkewType type, float factor);
    static std::unique_ptr<RingDrawable> createRingDrawable (const std::string& svg);
    static Animation::Setup makeRandomAnimationSetup (bool enabled);
    /** Layers drawn together into an image of the component at the physical pixel scale, kept
        until one of them moves or the scale or size changes: each layer that wobbles or turns
        alone, each run of the layers between them together. */
    struct LayerCache
    {
        int first = 0, last = 0;
        juce::Image image;
        float scale = 0.0f;
        std::vector<juce::AffineTransform> transforms;
        juce::RectangleList<int> footprint;  // in the component
        juce::RectangleList<int> pixels;     // the footprint in the image's pixels
    };

    void updateLayersFromValues();
    void moveAllLayersTo (std::int64_t time);
    void drawLayerAt (juce::Graphics& g, int index);
    bool updateCache (LayerCache& cache, float scale, int width, int height);
    void updateScene (float scale);
    void composeScene (const juce::RectangleList<int>& area);
    juce::AffineTransform getBitmapTransform (int index, std::int64_t time) const;
    void drawLayer (juce::Graphics& g, RingDrawable& drawable, const RingLayer* layer, std::int64_t time);
    void timerCallback() override;

    Vantor2XYComp xyControl;
    juce::OwnedArray<RingLayer> layers;
    juce::OwnedArray<RingDrawable> drawables;
    std::unique_ptr<RingDrawable> staticArtwork;
    std::vector<std::int64_t> layerTimes;
    std::vector<LayerCache> caches;
    /** The caches blended in order over the ground (black, the group's outline and text), at the
        physical pixel scale: each paint copies it, and only where a cache changed is it blended
        again. */
    juce::Image scene, background;
    float sceneScale = 0.0f;
    juce::String sceneText;
    juce::ListenerList<Listener> listeners;
    juce::Value xValue, yValue;
    int xParameterIndex = -1, yParameterIndex = -1;
    bool animating = true, needsRepaint = true, updating = false, dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingComponent)
};

} // namespace Morvex
