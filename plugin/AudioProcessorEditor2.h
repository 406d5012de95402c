#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>

class EditorCache;

namespace Morvex
{

class AudioProcessor2;
class Controller;

/** The editor window of the in-house framework: it shows the controller's editor cache (the
    built GUI, which outlives the window) as its only child, scales it, and passes the
    controller's refresh, value and display calls on to it.

    The controller calls the editor only under its editor lock: a full refresh, single value
    changes and the display feed (the only call from the audio thread). Everything else runs on
    the message thread.
*/
class AudioProcessorEditor2 : public juce::AudioProcessorEditor
{
public:
    /** Builds the cache's components. The editor is not the controller's open editor yet: the
        most derived constructor ends with attachToController. */
    explicit AudioProcessorEditor2 (AudioProcessor2& processor);

    /** Unregisters first, then deletes the components built for this editor. */
    ~AudioProcessorEditor2() override;

    /** The GUI's unscaled size. */
    virtual void setNativeSize (int width, int height);

    /** Binds the scale to a parameter (INT_MAX: none) and applies its value. */
    virtual void setScaleParameter (int id);

    /** Sizes the editor to the native size times the scale (unless it is resizing itself) and
        scales the cache. A scale that is not a positive finite number, or a GUI without a native
        size, changes nothing; a side never exceeds maxSide. */
    virtual void setUiScale (float scale);

    Controller* getController() const noexcept { return controller; }
    EditorCache* getEditorCache() const noexcept { return editorCache; }
    int getScaleParameter() const noexcept { return scaleParameter; }

    virtual void refreshAllComponents (int a, int b, int c);
    virtual void updateComponents();

    /** A value change; a change of the scale parameter rescales the editor. */
    virtual void parameterChanged (void* source, int id, float value);

    /** Display samples for the displays bound to the id, valid only during the call. Audio
        thread: no allocation, no waiting. */
    virtual void sendDisplayData (void* source, int id, const float* samples, int count);

    /** The preset browser bound to the parameter selects its previous or next preset. */
    virtual void stepPreset (int id, bool next);

    /** A resize by the user or the host writes the scale it makes into the scale parameter. */
    void resized() override;

    /** The largest side of the window in pixels, whatever the scale. */
    static constexpr int maxSide = 8192;

protected:
    EditorCache* editorCache = nullptr;
    Controller* controller = nullptr;
    int nativeWidth = 0, nativeHeight = 0;
    int scaleParameter = INT_MAX;
    bool resizing = false;

    /** The scale actually applied: the given one limited so that no side exceeds maxSide; 0 when
        it can't be applied. */
    float limitScale (float scale) const noexcept;

    /** Registers with the controller as the open editor. The last statement of the most derived
        constructor: the display feed comes from the audio thread and must never reach an editor
        that is still being built. */
    void attachToController();

    /** Unregisters from the controller; safe to call twice. The first statement of the most
        derived destructor, for the same reason. */
    void detachFromController();

private:
    bool registered = false;

    JUCE_DECLARE_NON_COPYABLE (AudioProcessorEditor2)
};

} // namespace Morvex
