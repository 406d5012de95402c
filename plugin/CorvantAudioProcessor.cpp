/*
 * Assembles the plug-in instance and answers the host's questions about it. The constructor's
 * order matters: the controller comes first because the parameter loop asks it for the count, the
 * engine is subscribed to the documents before they announce themselves, and the default
 * instrument is loaded last. Program names are read from and written to the current instrument
 * document, and createPluginFilter is the entry point through which JUCE obtains the processor.
 */
#include "plugin/CorvantAudioProcessor.h"

#include "product/CorvantSynthesizer.h"
#include "plugin/CorvantEditor.h"
#include "plugin/VantorController.h"
#include "plugin/CorvantParameter.h"

namespace Morvex
{

CorvantAudioProcessor::CorvantAudioProcessor (Configuration config)
    : configuration (std::move (config))
{
    auto& manager = *CorvantParameterManager::getInstance();

#if VANTOR_AAX_MODULE
    // Has to precede the loop below, which creates as many host parameters as this count allows.
    manager.setNumHostParameters (CorvantParameterManager::numHostParametersAax);
#endif

    controller = std::make_unique<Vantor2Controller> (this);
    controller->createLookAndFeels();
    engine = std::make_unique<CorvantSynthesizer> (this, manager);

    for (int id = 0; id < controller->getNumParameters(); ++id)
        addHostedParameter (std::make_unique<CorvantParameter> (*this, id));

    takeParametersOutOfTree();
    findLinkableParameters();

    // The cast is valid because the engine was created as a CorvantSynthesizer just above.
    auto* synth = static_cast<CorvantSynthesizer*> (engine.get());
    controller->addInstrumentListener (synth);
    controller->getSideDocument()->addListener (synth);
    // Sent once the synthesizer listens, so that it receives the preferences that were loaded
    // before it subscribed.
    controller->getSideDocument()->sendDocumentChanged();

    // The default program, loaded on this thread before the first block.
    controller->findDefaultInstrument();

    if (engine->hasPendingInstrument())
        engine->setNextSet();
}

CorvantAudioProcessor::~CorvantAudioProcessor() = default;

PluginInfo CorvantAudioProcessor::makePluginInfo()
{
    PluginInfo info;
    info.name = "Vantor 2";
    info.descriptiveName = "Vantor 2";
    info.manufacturerName = "Brackvane";
    info.version = "2.4.0";
    // Spaces are removed from the name, which gives "BKCVantor2".
    info.identifier = "BKC" + info.name.removeCharacters (" ");
    info.isInstrument = true;
    info.extraFlag = false;
    info.numInputs = 0;
    info.numOutputs = 2;
    info.manufacturerCode = PluginInfo::fourCC ("BKMK");
    info.productCode = PluginInfo::fourCC ("BKV2");
    return info;
}

juce::AudioProcessorEditor* CorvantAudioProcessor::createEditor()
{
    return new CorvantEditor (*this);
}

void CorvantAudioProcessor::reset()
{
    if (controller != nullptr)
        controller->getKeyboardState().releaseAllKeys();

    getMPEKeyboardState().dropPendingEventsButNoteOffs();
}

const juce::String CorvantAudioProcessor::getProgramName (int)
{
    // The index is ignored, as there is one program.
    return controller->holdCurrentDocument()->getName();
}

void CorvantAudioProcessor::changeProgramName (int, const juce::String& newName)
{
    controller->holdCurrentDocument()->setName (newName);
}

bool CorvantAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // An input bus, a second output bus or a mono output is refused.
    return layouts.inputBuses.isEmpty() && layouts.outputBuses.size() == 1
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

} // namespace Morvex

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Morvex::CorvantAudioProcessor ({ "Vantor 2", true, false });
}
