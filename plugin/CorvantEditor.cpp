/*
 * Puts the cached GUI in a resizable window and chooses how it is drawn. The constructor shows the
 * cache, derives the size limits from its size, sets the scale and prepares the OpenGL context.
 * The first paint attaches that context and then refreshes the controls. OpenGL needs both the
 * controller's setting and a display query whose answer is shared by all editors.
 */
#include "plugin/CorvantEditor.h"

#include "gui/builder/EditorCache.h"
#include "plugin/CorvantAudioProcessor.h"

#include <X11/Xlib.h>
#include <GL/glx.h>

namespace Morvex
{

namespace
{
constexpr size_t openGLImageCacheBytes = 25165824;

bool queryOpenGL()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int errorBase = 0, eventBase = 0, count = 0;
    bool available = false;

    if (glXQueryExtension (display, &errorBase, &eventBase))
    {
        const int attributes[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_DOUBLEBUFFER, True,
                                   GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None };

        if (auto* configs = glXChooseFBConfig (display, DefaultScreen (display), attributes, &count))
        {
            available = count > 0;
            XFree (configs);
        }
    }

    XCloseDisplay (display);
    return available;
}
} // namespace

bool CorvantEditor::isOpenGLAvailable()
{
    // The query opens its own display connection, so it runs once; a display that changes later is
    // not noticed.
    static const bool available = queryOpenGL();
    return available;
}

CorvantEditor::CorvantEditor (CorvantAudioProcessor& owner)
    : AudioProcessorEditor2 (owner),
      processor (owner)
{
    int w = 0, h = 0;

    if (editorCache != nullptr)
    {
        editorCache->setVisible (true);
        addAndMakeVisible (editorCache);
        w = editorCache->getWidth();
        h = editorCache->getHeight();
    }

    // A GUI of 1000 by 600 may shrink to 500 by 300 and grow to 4000 by 2400, unless maxSide is
    // lower. Without a GUI the ratio is 0, which turns the aspect rule off.
    const int maxWidth = juce::jmin (4 * w, maxSide), maxHeight = juce::jmin (4 * h, maxSide);
    constrainer.setSizeLimits (juce::jmax (0, w / 2), juce::jmax (0, h / 2), maxWidth, maxHeight);
    constrainer.setFixedAspectRatio (w > 0 && h > 0 ? (double) w / (double) h : 0.0);
    setConstrainer (&constrainer);
    setResizable (true, true);
    setNativeSize (w, h);

    // Sized here once; without a parameter, at the native size.
    if (controller != nullptr && controller->getEditorScaleParameterIndex() != INT_MAX)
        setScaleParameter (controller->getEditorScaleParameterIndex());
    else
        setUiScale (1.0f);

    if (wantsOpenGL())
    {
        // The required version has to be set before attachTo, which waits for the first paint.
        openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
        openGLContext.setImageCacheSize (openGLImageCacheBytes);
        openGLContext.setContinuousRepainting (false);
    }

    attachToController();
}

CorvantEditor::~CorvantEditor()
{
    detachFromController();
    openGLContext.detach();

    if (editorCache != nullptr)
        removeChildComponent (editorCache);

    // The constrainer is a member of this class and is destroyed before the base class, which must
    // not keep its pointer.
    setConstrainer (nullptr);
}

bool CorvantEditor::wantsOpenGL() const
{
    return controller != nullptr && controller->useOpenGL() && isOpenGLAvailable();
}

void CorvantEditor::parentHierarchyChanged()
{
    if (auto* peer = getPeer())
    {
        // indexOf gives -1 when the peer lacks that engine, and jmax turns it into 0, the first
        // one.
        const int engine = controller != nullptr && controller->useDirect2D()
                               ? juce::jmax (0, peer->getAvailableRenderingEngines().indexOf ("Direct2D"))
                               : 0;
        peer->setCurrentRenderingEngine (engine);
    }

    if (controller != nullptr && isVisible() && isShowing())
        controller->initializeContentInstaller();
}

void CorvantEditor::paint (juce::Graphics&)
{
    if (! firstPaint)
        return;

    // Cleared before the work below, so later paints return at once.
    firstPaint = false;

    if (wantsOpenGL())
        openGLContext.attachTo (*this);

    if (controller != nullptr)
        controller->refreshAfterChange();

    updateComponents();
}

} // namespace Morvex
