#include "LayoutCommand.h"

#include "gui/builder/EditorCache.h"
#include "gui/layout/GUIEditor.h"
#include "gui/layout/LayoutDescription.h"
#include "plugin/CorvantAudioProcessor.h"

#include <memory>

// Last: Xlib's macros would clash with the toolkit's names.
#include "X11Input.h"

namespace vantor_host
{
namespace
{
/** The window the editor is shown in; its close button ends an interactive session. */
class LayoutWindow : public juce::DocumentWindow
{
public:
    LayoutWindow() : juce::DocumentWindow ("Vantor 2 layout", juce::Colours::black, juce::DocumentWindow::closeButton, false)
    {
        setUsingNativeTitleBar (false);
    }

    void closeButtonPressed() override { closed = true; }

    bool closed = false;
};

/** The pointer at a point of the GUI, wherever the window and its scale put it. */
juce::Point<int> onScreen (juce::Component& root, juce::Point<int> point)
{
    return root.localPointToGlobal (point);
}

// The toolkit runs in this process: each step waits until it has taken the event in (the pointer
// where it was sent, the button as it was set), however busy the machine is.
constexpr int eventLimitMs = 60000;

void moveTo (Display* display, juce::Point<int> screenPoint)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    movePointerTo (display, screenPoint);
    runMessagesUntil ([&] { return mouse.getScreenPosition().roundToInt() == screenPoint; }, eventLimitMs, 5);
    dispatchPendingMessages();
}

void setLeftButton (Display* display, bool down)
{
    pressLeftButton (display, down, 0);
    runMessagesUntil ([&] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown() == down; }, eventLimitMs, 5);
    dispatchPendingMessages();
}

void perform (Display* display, juce::Component& root, const LayoutStep& step)
{
    moveTo (display, onScreen (root, step.from));
    setLeftButton (display, true);

    if (step.kind == LayoutStep::Kind::drag)
    {
        // In steps, as a hand moves: the editor snaps and picks drop targets on the way.
        constexpr int moves = 8;

        for (int i = 1; i <= moves; ++i)
            moveTo (display, onScreen (root, step.from + (step.to - step.from) * i / moves));
    }

    setLeftButton (display, false);
}
} // namespace

bool runLayout (const LayoutOptions& options, juce::String& error)
{
    XSetErrorHandler (logXError);
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
    {
        error = "no display (run under xvfb-run)";
        return false;
    }

    bool ok = true;

    {
        auto processor = std::make_unique<Morvex::CorvantAudioProcessor> (Morvex::CorvantAudioProcessor::Configuration { "Vantor 2", true, false });
        processor->prepareToPlay (48000.0, 256);
        auto* cache = processor->getController()->getEditorCache();
        auto& builder = cache->getBuilder();

        if (! builder.useDescriptionFile (options.description))
        {
            error = "cannot read the description " + options.description.getFullPathName() + ": " + builder.getLoadError();
            ok = false;
        }
        else
        {
            // Numbers first: the editor's components take them as they are built.
            corvant::LayoutDescription::assignInternalIds (builder.getDescription());
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());

            LayoutWindow window;
            window.setContentNonOwned (editor.get(), true);
            window.setTopLeftPosition (0, 0);
            window.addToDesktop();
            window.setVisible (true);

            auto layout = std::make_unique<corvant::GUIEditor> (builder);
            layout->setEditing (true);
            runMessagesUntil ([&] { auto* peer = window.getPeer();
                                    return peer != nullptr && isViewable (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle()); },
                              eventLimitMs);
            dispatchPendingMessages();

            if (options.steps.empty())
            {
                auto& tree = layout->getTreeWindow();
                tree.setTopLeftPosition (window.getRight() + 8, 0);
                tree.addToDesktop();
                tree.setVisible (true);

                while (! window.closed)
                    runMessages (50);
            }

            for (const auto& step : options.steps)
                perform (display, *cache, step);

            dispatchPendingMessages();
            const auto out = options.out != juce::File() ? options.out : options.description;
            const auto saved = corvant::LayoutDescription::save (builder.getDescription(), out);

            if (saved.failed())
            {
                error = saved.getErrorMessage();
                ok = false;
            }

            layout.reset();
            window.clearContentComponent();
            runMessages (100);
            editor.reset();
        }

        processor->releaseResources();
    }

    XCloseDisplay (display);
    return ok;
}

} // namespace vantor_host
