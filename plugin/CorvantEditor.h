#pragma once

#include "plugin/AudioProcessorEditor2.h"

#include <juce_opengl/juce_opengl.h>

namespace Morvex
{

class CorvantAudioProcessor;

/** The product's editor window: the built GUI between half and four times its native size at a
    fixed aspect ratio, scaled by "Global Editor Size", drawn through OpenGL when "Global Open GL"
    is on and the display offers a context. The first paint brings every control up to date. */
class CorvantEditor : public AudioProcessorEditor2
{
public:
    explicit CorvantEditor (CorvantAudioProcessor& processor);
    ~CorvantEditor() override;

    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;

    bool isOpenGLAttached() const noexcept { return openGLContext.isAttached(); }
    const juce::ComponentBoundsConstrainer& getSizeLimits() const noexcept { return constrainer; }

    /** Whether this process's display offers an OpenGL (GLX) configuration; asked once. */
    static bool isOpenGLAvailable();

private:
    bool wantsOpenGL() const;

    CorvantAudioProcessor& processor;
    bool firstPaint = true;
    juce::OpenGLContext openGLContext;
    juce::ComponentBoundsConstrainer constrainer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvantEditor)
};

} // namespace Morvex
