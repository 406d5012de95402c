/*
 * Owns the editor's components and routes parameter values, sample blocks and preset steps to
 * those bound to a parameter id. The constructor registers the type handlers and loads the
 * description; buildFrames then creates the frames. Registration files a component under its id in
 * an updater and, where it applies, in the oscilloscope or preset browser list. Changes and
 * samples for the active instance of a part also reach the bindings of the prototype id it maps
 * to. The lists hold plain pointers, so a component must be unregistered before it is deleted on
 * its own.
 */
#include "EditorCache.h"

#include "ComponentTypeHandlerBase.h"
#include "CompressorTypeHandler.h"
#include "CustomGroupTypeHandler.h"
#include "DownloadManagerTypeHandler.h"
#include "EnablerTypeHandler.h"
#include "EnvelopeTypeHandler.h"
#include "FactoryContentConverterTypeHandler.h"
#include "FileDropTypeHandler.h"
#include "FilterTypeHandler.h"
#include "ImageSliderTypeHandler.h"
#include "LabelSliderTypeHandler.h"
#include "LAFDrawableButtonTypeHandler.h"
#include "LAFTextEditorTypeHandler.h"
#include "LEDTypeHandler.h"
#include "LFODisplayTypeHandler.h"
#include "LineTypeHandler.h"
#include "LookAndFeelGroupTypeHandler.h"
#include "LookAndFeelManager.h"
#include "OscilloscopeTypeHandler.h"
#include "ParameterSliderTypeHandler.h"
#include "PresetBrowserTypeHandler.h"
#include "PresetTableTypeHandler.h"
#include "PulseDisplayTypeHandler.h"
#include "SawDownDisplayTypeHandler.h"
#include "SineDisplayTypeHandler.h"
#include "SliderDisplayTypeHandler.h"
#include "SoundSourceTypeHandler.h"
#include "SpinningWheelTypeHandler.h"
#include "SuperSawDisplayTypeHandler.h"
#include "TriangleDisplayTypeHandler.h"
#include "VantorEqualizerTypeHandler.h"
#include "VantorFilterTypeHandler.h"
#include "VisiblerTypeHandler.h"
#include "VUMeterTypeHandler.h"
#include "WheelTypeHandler.h"
#include "XYPadTypeHandler.h"
#include "Envelope2TypeHandler.h"
#include "CurveTypeHandler.h"
#include "XYPathComponentTypeHandler.h"
#include "GraphTypeHandler.h"
#include "PresetStepper.h"
#include "SampleDisplay.h"

#include "controller/Controller.h"
#include "gui/lookandfeel/VrekLookAndFeel.h"

#include <algorithm>

namespace
{
// Components are compared by address, so registering one twice under the same id keeps a single
// entry and it is not fed twice.
template <typename Binding, typename Target>
void addOnce (std::vector<Binding>& list, juce::Component* component, Target* target)
{
    if (std::none_of (list.begin(), list.end(), [component] (auto& b) { return b.component == component; }))
        list.push_back ({ component, target });
}

template <typename Binding>
void removeFrom (std::vector<Binding>& list, juce::Component* component)
{
    list.erase (std::remove_if (list.begin(), list.end(), [component] (auto& b) { return b.component == component; }), list.end());
}

// Uses find rather than operator[], so removing from an unknown id adds no empty entry. A list
// that becomes empty stays in the map, and readers must allow for that.
template <typename Map>
void removeFromEntry (Map& map, int parameterId, juce::Component* component)
{
    if (auto found = map.find (parameterId); found != map.end())
        removeFrom (found->second, component);
}

template <typename Map>
void removeEverywhere (Map& map, juce::Component* component)
{
    for (auto& entry : map)
        removeFrom (entry.second, component);
}
} // namespace

EditorCache::EditorCache (Morvex::Controller& owner)
    : controller (owner)
{
    // Registered once per process for descriptions that ask for it by "look"; never the default.
    auto* lookAndFeels = corvant::LookAndFeelManager::getInstance();
    // The name is checked first so that a second editor in the process does not replace an
    // instance that components of the first may be using.
    if (lookAndFeels != nullptr && lookAndFeels->getLookAndFeel (brackvane_utilities::VrekLookAndFeel::registeredName) == nullptr)
        lookAndFeels->registerLookAndFeel (brackvane_utilities::VrekLookAndFeel::registeredName,
                                           std::make_unique<brackvane_utilities::VrekLookAndFeel>());

    builder.registerTypeHandler (new corvant::LookAndFeelGroupTypeHandler());
    builder.registerTypeHandler (new corvant::ParameterSliderTypeHandler());
    builder.registerTypeHandler (new corvant::LabelSliderTypeHandler());
    builder.registerTypeHandler (new corvant::SliderDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::VUMeterTypeHandler());
    builder.registerTypeHandler (new corvant::LEDTypeHandler());
    builder.registerTypeHandler (new corvant::PresetTableTypeHandler());
    builder.registerTypeHandler (new corvant::PresetBrowserTypeHandler());
    builder.registerTypeHandler (new corvant::VisiblerTypeHandler());
    builder.registerTypeHandler (new corvant::EnablerTypeHandler());
    builder.registerTypeHandler (new corvant::SoundSourceTypeHandler());
    builder.registerTypeHandler (new corvant::FactoryContentConverterTypeHandler());
    builder.registerTypeHandler (new corvant::SpinningWheelTypeHandler());
    builder.registerTypeHandler (new corvant::LAFTextEditorTypeHandler());
    builder.registerTypeHandler (new corvant::LAFDrawableButtonTypeHandler());
    builder.registerTypeHandler (new corvant::EnvelopeTypeHandler());
    builder.registerTypeHandler (new corvant::LFODisplayTypeHandler());
    builder.registerTypeHandler (new corvant::SineDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::PulseDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::TriangleDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::SawDownDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::SuperSawDisplayTypeHandler());
    builder.registerTypeHandler (new corvant::FilterTypeHandler());
    builder.registerTypeHandler (new corvant::VantorFilterTypeHandler());
    builder.registerTypeHandler (new corvant::VantorEqualizerTypeHandler());
    builder.registerTypeHandler (new corvant::FileDropTypeHandler());
    builder.registerTypeHandler (new corvant::OscilloscopeTypeHandler());
    builder.registerTypeHandler (new corvant::CompressorTypeHandler());
    builder.registerTypeHandler (new corvant::CustomGroupTypeHandler());
    builder.registerTypeHandler (new corvant::LineTypeHandler());
    builder.registerTypeHandler (new corvant::WheelTypeHandler());
    builder.registerTypeHandler (new corvant::ImageSliderTypeHandler());
    builder.registerTypeHandler (new corvant::XYPadTypeHandler());
    builder.registerTypeHandler (new corvant::Envelope2TypeHandler());
    builder.registerTypeHandler (new corvant::CurveTypeHandler());
    builder.registerTypeHandler (new corvant::DownloadManagerTypeHandler());
    builder.registerTypeHandler (new corvant::XYPathComponentTypeHandler());
    builder.registerTypeHandler (new corvant::GraphTypeHandler());
    // The controller adds its own handlers after the built-in ones and before the description is
    // loaded, so elements that only it knows have a handler by then.
    controller.registerGuiTypeHandlers (builder);
    builder.loadDescription (&controller, this);
}

EditorCache::~EditorCache()
{
    // Runs while the members still exist, because components being deleted may call back into the
    // updaters or the builder's handlers.
    clearComponents();
}

void EditorCache::buildFrames()
{
    builder.buildFrames();

    // The cache takes the size of its first child, so a 900 by 600 frame makes it 900 by 600.
    // Without children the size is left alone.
    if (auto* first = getChildComponent (0))
        setSize (first->getWidth(), first->getHeight());
}

void EditorCache::clearComponents()
{
    // Last first: an ancestor goes before its descendants, which it only lets go of.
    components.clear (true);
    // The bindings go after the components, so an unregister call from a component's destructor
    // still finds the maps intact. What remains in them points at deleted objects and is dropped
    // here.
    updaters.clear();
    oscilloscopes.clear();
    presetBrowsers.clear();
}

// Takes ownership, since clearComponents deletes what is listed here. A component must therefore
// be added once and not be deleted elsewhere while it is listed.
void EditorCache::addComponent (juce::Component* component)
{
    if (component != nullptr)
        components.add (component);
}

void EditorCache::registerComponent (juce::Component* component, corvant::ComponentTypeHandlerBase* handler, int parameterId)
{
    // Unbound components are filtered out here, so unboundId never becomes a key and callers need
    // not test for it.
    if (parameterId == corvant::ComponentTypeHandlerBase::unboundId || component == nullptr || handler == nullptr)
        return;

    auto& updater = updaters[parameterId];

    // The updater is made on the first registration of an id, and further components bound to that
    // id share it.
    if (updater == nullptr)
        updater = std::make_unique<corvant::ComponentUpdater>();

    updater->addBinding (component, handler);

    // The display role is tested on the component, the stepper role below on its handler. That is
    // why the bindings store the component and the target separately.
    if (auto* display = dynamic_cast<corvant::SampleDisplay*> (component))
        addOnce (oscilloscopes[parameterId], component, display);

    if (auto* stepper = dynamic_cast<corvant::PresetStepper*> (handler))
        addOnce (presetBrowsers[parameterId], component, stepper);
}

void EditorCache::unregisterComponent (juce::Component* component, int parameterId)
{
    // The updater itself stays in the map after its last binding goes, ready for a later
    // registration.
    if (auto found = updaters.find (parameterId); found != updaters.end())
        found->second->removeBinding (component);

    removeFromEntry (oscilloscopes, parameterId, component);
    removeFromEntry (presetBrowsers, parameterId, component);
}

// For a component whose ids are not known to the caller: each updater and list is searched, at a
// cost that grows with the number of bound parameters.
void EditorCache::unregisterComponentEverywhere (juce::Component* component)
{
    for (auto& entry : updaters)
        entry.second->removeBinding (component);

    removeEverywhere (oscilloscopes, component);
    removeEverywhere (presetBrowsers, component);
}

// Pushes the controller's current value to each registered id, changed or not. Prototype ids are
// read under their own id here, without the twin step of parameterChanged.
void EditorCache::refreshAllComponents()
{
    for (auto& entry : updaters)
        entry.second->update (&controller, entry.first, controller.getParameterValue (entry.first));
}

void EditorCache::updateComponents()
{
    // Runs the pending callback directly, so held values are handled within this call. Updaters
    // holding nothing are skipped.
    for (auto& entry : updaters)
        if (entry.second->holdsValue())
            entry.second->handleAsyncUpdate();
}

// Finds the second id under which a change must also be shown, or unboundId when there is none.
int EditorCache::prototypeTwin (int parameterId) const
{
    int part = -1, instance = -1, index = 0;

    // The order of the tests matters: decoding fills in part, which getActiveInstance then needs.
    // An id of an instance that is not active has no twin, so its changes do not disturb controls
    // showing the active one.
    if (! controller.decodeParameterIndex (parameterId, part, instance, index) || instance != controller.getActiveInstance (part))
        return corvant::ComponentTypeHandlerBase::unboundId;

    const int prototypeId = controller.mapFromEditedInstance (parameterId);
    // An id that maps to itself counts as having no twin, which ends the recursion in the callers.
    return prototypeId != parameterId ? prototypeId : corvant::ComponentTypeHandlerBase::unboundId;
}

void EditorCache::parameterChanged (int parameterId, float value)
{
    // The twin is served first. If 120 belongs to the active instance and maps to 20, the
    // components bound to 20 are updated, then those bound to 120, both with the same value.
    if (const int twin = prototypeTwin (parameterId); twin != corvant::ComponentTypeHandlerBase::unboundId)
        parameterChanged (twin, value);

    if (auto found = updaters.find (parameterId); found != updaters.end())
        found->second->update (&controller, parameterId, value);
}

void EditorCache::feedOscilloscope (int parameterId, const float* samples, int count)
{
    if (const int twin = prototypeTwin (parameterId); twin != corvant::ComponentTypeHandlerBase::unboundId)
        feedOscilloscope (twin, samples, count);

    // Each display is given the id it is registered under, so one bound to the twin sees the
    // twin's id. The same sample pointer goes to each of them, without a copy made here.
    if (auto found = oscilloscopes.find (parameterId); found != oscilloscopes.end())
        for (auto& binding : found->second)
            binding.target->addSamples (parameterId, samples, count);
}

void EditorCache::stepPresetBrowser (int parameterId, bool next)
{
    // Only the browser registered first is stepped, so two browsers on one parameter do not move
    // the selection twice. The empty test covers an id whose browsers have all been unregistered.
    if (auto found = presetBrowsers.find (parameterId); found != presetBrowsers.end() && ! found->second.empty())
        found->second.front().target->stepSelection (found->second.front().component, parameterId, next);
}

// Returns 0 for an id that was never registered, and the lookup does not create an updater for it.
int EditorCache::getNumBindings (int parameterId) const
{
    const auto found = updaters.find (parameterId);
    return found != updaters.end() ? found->second->getNumBindings() : 0;
}
