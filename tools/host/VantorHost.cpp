// vantor_host: a console plug-in host for tests and demos.
//
//   vantor_host info MODULE
//   vantor_host params MODULE
//   vantor_host ids MODULE
//   vantor_host texts MODULE
//   vantor_host load MODULE [--count N]
//   vantor_host render MODULE --midi FILE --out FILE.wav [options]
//   vantor_host roundtrip MODULE --midi FILE [--out FILE.wav --out-restored FILE.wav] [options]
//   vantor_host phrase FILE.mid
//   vantor_host editor MODULE [--out PREFIX] [--size WxH] [--cycles N] [--click X,Y ...] [--page all|NAME,...] [--rest SECONDS]
//                                                                                           (needs a display: xvfb-run)
//   vantor_host layout DESCRIPTION [--out FILE] [--click X,Y | --drag X,Y,X2,Y2 ...]   (needs a display)
//   vantor_host heldsave MODULE --parameter INDEX --value V [--limit SECONDS]     (needs a display)
//
// Options: --rate HZ, --block N[,N...] (blocks used in turn), --tail SECONDS,
// --automation FILE (lines "sample index value"), --state-in FILE, --state-out FILE,
// --instrument FILE (an instrument file, given to the plug-in as its state),
// --preferences user (the module keeps its preferences in the user's folder; by default it gets a
// new empty folder for the run, removed afterwards).
// ids lists every parameter's index, the id its format gives it (a VST3 parameter id, what hosts
// save automation under) and its group path (a VST3 unit; empty for the root).
// load times instance loads after one description: the CPU milliseconds of each, their median.
// phrase writes the demo phrase: four bars of chords under a melody and a closing chord, 120 bpm.
// editor --click X,Y (repeatable) clicks that point of the editor, at the first picture's size,
// before the pictures: a page button pictures its page. editor --rest SECONDS then holds each page
// still (the chord released) at both sizes and prints the share of a core its message thread took;
// without --out it takes no pictures.
// layout builds the product's editor in this process on a GUI description file and opens the
// layout editor on it in edit mode (a click selects, a drag moves or resizes, snapped to the
// description's grid); the edited description is saved to --out (default: the file itself) through
// a temporary file. Without gestures the designer edits in the window (right-click for the menu;
// the description's tree window beside it) and closing the window saves. --click and --drag
// (points of the unscaled GUI) run in the order given, then the description is saved.
// heldsave opens the editor, has the engine take the value in a block, then saves on a thread
// that holds the message thread meanwhile (default limit 30 s), and gives the state to a second
// instance: it prints whether the save returned and the value the second instance holds.
// Results go to standard output as "key: value" lines or tab-separated rows; failures to
// standard error with exit code 1.

#include "EditorCommand.h"
#include "FreshPreferences.h"
#include "HostCommands.h"
#include "LayoutCommand.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <iostream>
#include <map>

namespace Vst2
{
#include <pluginterfaces/vst2.x/aeffectx.h>
}

using namespace vantor_host;

namespace
{
int fail (const juce::String& message)
{
    std::cerr << message << std::endl;
    return 1;
}

struct Arguments
{
    juce::String command;
    juce::File module; // the phrase command's output file
    juce::StringPairArray options;
    juce::StringArray clicks; // every --click, in order
    std::vector<std::pair<juce::String, juce::String>> gestures; // every --click and --drag, in order
};

bool parse (int argc, char** argv, Arguments& args)
{
    if (argc < 3)
        return false;

    args.command = argv[1];
    args.module = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));

    for (int i = 3; i < argc; ++i)
    {
        const juce::String key (argv[i]);

        if (! key.startsWith ("--") || i + 1 >= argc)
            return false;

        const auto value = juce::String::fromUTF8 (argv[++i]);

        if (key == "--click" || key == "--drag")
            args.gestures.emplace_back (key.substring (2), value);

        if (key == "--click")
            args.clicks.add (value);
        else if (key != "--drag")
            args.options.set (key.substring (2), value);
    }

    return true;
}

juce::File fileOption (const Arguments& args, const juce::String& key)
{
    const auto value = args.options[key];
    return value.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (value);
}

RenderSettings settingsFrom (const Arguments& args)
{
    RenderSettings settings;

    if (args.options.containsKey ("rate"))
        settings.sampleRate = args.options["rate"].getDoubleValue();

    if (args.options.containsKey ("block"))
    {
        settings.blockSizes.clear();
        for (const auto& size : juce::StringArray::fromTokens (args.options["block"], ",", ""))
            settings.blockSizes.push_back (std::max (1, size.getIntValue()));
    }

    if (args.options.containsKey ("tail"))
        settings.tailSeconds = args.options["tail"].getDoubleValue();

    return settings;
}

juce::String codeText (int code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += (juce::juce_wchar) ((code >> shift) & 0xFF);
    return text;
}

/** Each output bus as "name (layout)", comma-separated, as the host's wrapper sees them. */
juce::String outputBuses (juce::AudioPluginInstance& instance)
{
    juce::StringArray buses;

    for (int i = 0; i < instance.getBusCount (false); ++i)
        if (const auto* bus = instance.getBus (false, i))
            buses.add (bus->getName() + " (" + bus->getCurrentLayout().getDescription() + ")");

    return buses.joinIntoString (", ");
}

/** The flags of each output pin, as the VST2 module reports them (space-separated). */
juce::String vst2OutputPinFlags (juce::AudioPluginInstance& instance)
{
    auto* effect = static_cast<Vst2::AEffect*> (instance.getPlatformSpecificData());
    juce::StringArray flags;

    for (int pin = 0; effect != nullptr && pin < effect->numOutputs; ++pin)
    {
        Vst2::VstPinProperties properties {};

        if (effect->dispatcher (effect, Vst2::effGetOutputProperties, pin, 0, &properties, 0.0f) == 0)
            break;

        flags.add (juce::String (properties.flags));
    }

    return flags.joinIntoString (" ");
}

int info (Host& host, const Arguments& args)
{
    juce::PluginDescription d;
    juce::String error;

    if (! host.describe (args.module, d, error))
        return fail (error);

    auto instance = host.createInstance (args.module, 48000.0, 512, error);

    if (instance == nullptr)
        return fail (error);

    std::cout << "name: " << d.name << "\n"
              << "format: " << d.pluginFormatName << "\n"
              << "manufacturer: " << d.manufacturerName << "\n"
              << "version: " << d.version << "\n"
              << "instrument: " << (d.isInstrument ? "yes" : "no") << "\n"
              << "unique id: " << codeText (d.uniqueId) << "\n"
              << "inputs: " << instance->getTotalNumInputChannels() << "\n"
              << "outputs: " << instance->getTotalNumOutputChannels() << "\n"
              << "output bus: " << (instance->getBusCount (false) > 0 ? instance->getBus (false, 0)->getName() : juce::String()) << "\n"
              << "output buses: " << outputBuses (*instance) << "\n"
              << "accepts midi: " << (instance->acceptsMidi() ? "yes" : "no") << "\n"
              << "produces midi: " << (instance->producesMidi() ? "yes" : "no") << "\n"
              << "programs: " << instance->getNumPrograms() << "\n"
              << "program name: " << instance->getProgramName (0) << "\n"
              << "parameters: " << instance->getParameters().size() << std::endl;

    if (d.pluginFormatName == "VST")
        std::cout << "output pin flags: " << vst2OutputPinFlags (*instance) << std::endl;

    return 0;
}

int params (Host& host, const Arguments& args)
{
    juce::String error;
    auto instance = host.createInstance (args.module, 48000.0, 512, error);

    if (instance == nullptr)
        return fail (error);

    for (auto* p : instance->getParameters())
        std::cout << p->getParameterIndex() << '\t' << p->getName (1024) << '\t' << p->getLabel() << '\t'
                  << p->getNumSteps() << '\t' << p->getDefaultValue() << '\t' << p->getText (p->getValue(), 1024)
                  << '\t' << (p->isAutomatable() ? 1 : 0) << '\n';

    std::cout.flush();
    return 0;
}

int ids (Host& host, const Arguments& args)
{
    juce::String error;
    auto instance = host.createInstance (args.module, 48000.0, 512, error);

    if (instance == nullptr)
        return fail (error);

    // Each parameter's group, from one walk of the tree.
    std::map<const juce::AudioProcessorParameter*, juce::String> groupPaths;
    const std::function<void (const juce::AudioProcessorParameterGroup&, const juce::String&)> walk
        = [&] (const juce::AudioProcessorParameterGroup& group, const juce::String& path)
    {
        for (const auto* node : group)
        {
            if (auto* parameter = node->getParameter())
                groupPaths[parameter] = path;
            else if (auto* child = node->getGroup())
                walk (*child, path + "/" + child->getName());
        }
    };
    walk (instance->getParameterTree(), {});

    for (auto* p : instance->getParameters())
    {
        const auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p);
        std::cout << p->getParameterIndex() << '\t' << (hosted != nullptr ? hosted->getParameterID() : juce::String())
                  << '\t' << groupPaths[p] << '\n';
    }

    std::cout.flush();
    return 0;
}

int load (Host& host, const Arguments& args)
{
    juce::PluginDescription description;
    juce::String error;

    if (! host.describe (args.module, description, error))
        return fail (error);

    const int count = std::max (1, args.options.getValue ("count", "5").getIntValue());
    std::vector<double> times;

    for (int i = 0; i < count; ++i)
    {
        const auto start = std::clock();
        auto instance = host.createInstance (description, 48000.0, 512, error);
        const auto stop = std::clock();

        if (instance == nullptr)
            return fail (error);

        times.push_back (1000.0 * (double) (stop - start) / CLOCKS_PER_SEC);
        std::cout << "load cpu ms: " << juce::String (times.back(), 1) << "\n";
    }

    std::sort (times.begin(), times.end());
    std::cout << "median load cpu ms: " << juce::String (times[times.size() / 2], 1) << std::endl;
    return 0;
}

// text -> value -> text for every automatable parameter at a few values; prints the failures.
int texts (Host& host, const Arguments& args)
{
    juce::String error;
    auto instance = host.createInstance (args.module, 48000.0, 512, error);

    if (instance == nullptr)
        return fail (error);

    int checked = 0, failed = 0;

    for (auto* p : instance->getParameters())
    {
        if (! p->isAutomatable())
            continue;

        for (float x : { 0.0f, 0.05f, 0.37f, 0.5f, 0.83f, 1.0f })
        {
            const auto text = p->getText (x, 1024);
            const float back = p->getValueForText (text);
            const auto again = p->getText (back, 1024);
            ++checked;

            if (again != text || back < 0.0f || back > 1.0f)
            {
                ++failed;
                std::cout << "mismatch\t" << p->getParameterIndex() << '\t' << p->getName (1024) << '\t' << text
                          << '\t' << back << '\t' << again << '\n';
            }
        }
    }

    std::cout << "checked: " << checked << "\nfailed: " << failed << std::endl;
    return 0;
}

struct Phrase
{
    juce::MidiBuffer events;
    juce::int64 length = 0;
    std::vector<AutomationPoint> automation;
};

bool loadPhrase (const Arguments& args, const RenderSettings& settings, Phrase& phrase, juce::String& error)
{
    juce::int64 last = 0;

    if (! readMidiFile (fileOption (args, "midi"), settings.sampleRate, phrase.events, last, error))
        return false;

    if (args.options.containsKey ("automation") && ! readAutomation (fileOption (args, "automation"), phrase.automation, error))
        return false;

    for (const auto& point : phrase.automation)
        last = std::max (last, point.time);

    phrase.length = last + (juce::int64) (settings.tailSeconds * settings.sampleRate) + 1;
    return true;
}

// --state-in is a state the host saved (--state-out); --instrument is the plug-in's own state, such
// as an instrument file. Both go through the state call, in that order.
bool applyStateFile (juce::AudioPluginInstance& instance, const Arguments& args, juce::String& error)
{
    for (const auto* key : { "state-in", "instrument" })
    {
        if (! args.options.containsKey (key))
            continue;

        const auto file = fileOption (args, key);
        juce::MemoryBlock state;

        if (! file.loadFileAsData (state))
        {
            error = "cannot read " + file.getFullPathName();
            return false;
        }

        if (juce::String (key) == "instrument")
        {
            if (! setPluginState (instance, state, error))
                return false;
        }
        else
        {
            instance.setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    return true;
}

bool saveStateFile (juce::AudioPluginInstance& instance, const Arguments& args, juce::String& error)
{
    if (! args.options.containsKey ("state-out"))
        return true;

    juce::MemoryBlock state;
    instance.getStateInformation (state);

    if (! fileOption (args, "state-out").replaceWithData (state.getData(), state.getSize()))
    {
        error = "cannot write state file";
        return false;
    }

    return true;
}

float peakOf (const juce::AudioBuffer<float>& audio)
{
    float peak = 0.0f;
    for (int c = 0; c < audio.getNumChannels(); ++c)
        peak = std::max (peak, audio.getMagnitude (c, 0, audio.getNumSamples()));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& audio)
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (! std::isfinite (audio.getSample (c, i)))
                return false;
    return true;
}

int renderCommand (Host& host, const Arguments& args)
{
    const auto settings = settingsFrom (args);
    Phrase phrase;
    juce::String error;

    if (! loadPhrase (args, settings, phrase, error))
        return fail (error);

    auto instance = host.createInstance (args.module, settings.sampleRate, settings.blockSizes.front(), error);

    if (instance == nullptr || ! applyStateFile (*instance, args, error))
        return fail (error);

    const auto audio = render (*instance, phrase.events, phrase.length, phrase.automation, settings);

    if (! saveStateFile (*instance, args, error))
        return fail (error);

    if (args.options.containsKey ("out") && ! writeWav (fileOption (args, "out"), audio, settings.sampleRate, error))
        return fail (error);

    std::cout << "samples: " << audio.getNumSamples() << "\npeak: " << peakOf (audio)
              << "\nfinite: " << (allFinite (audio) ? "yes" : "no") << std::endl;
    return 0;
}

// Instance A (optionally from --state-in) gives its state to a new instance B; both then render
// the phrase. Prints whether the state came back identical and the largest sample difference.
int roundtrip (Host& host, const Arguments& args)
{
    const auto settings = settingsFrom (args);
    Phrase phrase;
    juce::String error;

    if (! loadPhrase (args, settings, phrase, error))
        return fail (error);

    auto a = host.createInstance (args.module, settings.sampleRate, settings.blockSizes.front(), error);
    auto b = a != nullptr ? host.createInstance (args.module, settings.sampleRate, settings.blockSizes.front(), error) : nullptr;

    if (a == nullptr || b == nullptr || ! applyStateFile (*a, args, error))
        return fail (error);

    // A reopens its own state first, as a host reopening a project would; B then takes A's.
    juce::MemoryBlock saved, stateA, stateB;
    a->getStateInformation (saved);
    a->setStateInformation (saved.getData(), (int) saved.getSize());
    a->getStateInformation (stateA);
    b->setStateInformation (stateA.getData(), (int) stateA.getSize());
    b->getStateInformation (stateB);

    const auto audioA = render (*a, phrase.events, phrase.length, phrase.automation, settings);
    const auto audioB = render (*b, phrase.events, phrase.length, phrase.automation, settings);

    float difference = 0.0f;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audioA.getNumSamples(); ++i)
            difference = std::max (difference, std::abs (audioA.getSample (c, i) - audioB.getSample (c, i)));

    if (args.options.containsKey ("out"))
        writeWav (fileOption (args, "out"), audioA, settings.sampleRate, error);
    if (args.options.containsKey ("out-restored"))
        writeWav (fileOption (args, "out-restored"), audioB, settings.sampleRate, error);

    std::cout << "state bytes: " << (int) stateA.getSize() << "\nstate identical: " << (stateA == stateB ? "yes" : "no")
              << "\npeak: " << peakOf (audioA) << "\nmax difference: " << difference << std::endl;
    return 0;
}

int heldSaveCommand (Host& host, const Arguments& args)
{
    juce::String error;
    auto instance = host.createInstance (args.module, 48000.0, 256, error);

    if (instance == nullptr)
        return fail (error);

    const int index = args.options["parameter"].getIntValue();
    const float value = args.options["value"].getFloatValue();
    const int limitSeconds = juce::jmax (1, args.options.getValue ("limit", "30").getIntValue());
    juce::MemoryBlock state;

    if (! saveWhileHeld (*instance, index, value, limitSeconds * 1000, state, error))
        return fail (error);

    auto restored = host.createInstance (args.module, 48000.0, 256, error);

    if (restored == nullptr)
        return fail (error);

    restored->setStateInformation (state.getData(), (int) state.getSize());
    std::cout << "state call returned: yes\nstate bytes: " << (int) state.getSize()
              << "\nrestored value: " << restored->getParameters()[index]->getValue() << std::endl;
    return 0;
}

int phraseCommand (const Arguments& args)
{
    const auto file = args.module;
    file.deleteFile();
    juce::FileOutputStream stream (file);

    if (! stream.openedOk() || ! makeDemoPhrase().writeTo (stream))
        return fail ("cannot write " + file.getFullPathName());

    std::cout << "phrase: " << file.getFullPathName() << std::endl;
    return 0;
}

// The editor on the display: PREFIX-1x.png and PREFIX-2x.png, then N more openings while audio
// renders; prints sizes, captures that came out blank, heap growth (over all N, and from the
// lowest heap of the first half of them to that of the second: caches fill early and buffers
// come and go, a leak lifts the floor evenly), blocks and peak.
int editorCommand (Host& host, const Arguments& args)
{
    juce::String error;
    auto instance = host.createInstance (args.module, 48000.0, 256, error);

    if (instance == nullptr)
        return fail (error);

    EditorOptions options;
    options.outPrefix = fileOption (args, "out");
    options.cycles = juce::jmax (0, args.options["cycles"].getIntValue());
    options.restSeconds = juce::jmax (0, args.options["rest"].getIntValue());

    if (args.options.containsKey ("size"))
    {
        const auto size = juce::StringArray::fromTokens (args.options["size"], "x", "");
        options.size = { size[0].getIntValue(), size[1].getIntValue() };
    }

    for (const auto& click : args.clicks)
    {
        const auto xy = juce::StringArray::fromTokens (click, ",", "");

        if (xy.size() != 2 || ! xy[0].trim().containsOnly ("0123456789") || ! xy[1].trim().containsOnly ("0123456789")
            || xy[0].trim().isEmpty() || xy[1].trim().isEmpty())
            return fail ("--click takes X,Y (two whole numbers): " + click);

        options.clicks.push_back ({ xy[0].trim().getIntValue(), xy[1].trim().getIntValue() });
    }

    if (args.options.containsKey ("page")
        && (! findPageButtons (juce::File (VANTOR_EDITOR_DESCRIPTION), "Global Page",
                               juce::StringArray::fromTokens (args.options["page"], ",", ""), options.pages, error)
            || ! findPageButtons (juce::File (VANTOR_EDITOR_DESCRIPTION), "Global Page", { "all" }, options.pageButtons, error)))
        return fail (error);

    EditorReport report;

    if (! runEditor (*instance, options, report, error))
        return fail (error);

    std::cout << "pages:";
    for (const auto& page : options.pages)
        std::cout << ' ' << page.caption.toLowerCase();
    std::cout << "\nopen ms: " << juce::roundToInt (report.openMilliseconds) << "\nwidth: " << report.width
              << "\nheight: " << report.height << "\nscaled widths:";
    for (auto w : report.scaledWidths)
        std::cout << ' ' << w;
    std::cout << "\nblank captures: " << report.blankCaptures << "\npages not shown: "
              << (report.pagesNotShown.isEmpty() ? juce::String ("none") : report.pagesNotShown.joinIntoString (" "))
              << "\ncycles: " << options.cycles
              << "\nheap growth: " << (long long) report.heapAfter - (long long) report.heapBefore
              << "\nheap growth second half: " << (long long) report.heapFloorSecondHalf - (long long) report.heapFloorFirstHalf
              << "\nblocks: " << report.blocks << "\npeak: " << report.peak << std::endl;

    for (const auto& rest : report.rest)
        std::cout << "rest " << rest.page << ' ' << rest.scale << "x: " << juce::String (rest.percent, 2) << " %" << std::endl;

    return 0;
}
} // namespace

/** Whole numbers separated by commas, exactly `count` of them. */
bool parseNumbers (const juce::String& text, int count, std::vector<int>& numbers)
{
    const auto parts = juce::StringArray::fromTokens (text, ",", "");
    numbers.clear();

    for (const auto& part : parts)
    {
        const auto trimmed = part.trim();

        if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789"))
            return false;

        numbers.push_back (trimmed.getIntValue());
    }

    return (int) numbers.size() == count;
}

int layoutCommand (const Arguments& args)
{
    LayoutOptions options;
    options.description = args.module;
    options.out = fileOption (args, "out");

    for (const auto& [kind, value] : args.gestures)
    {
        std::vector<int> n;
        LayoutStep step;

        if (kind == "click" && parseNumbers (value, 2, n))
            step.from = step.to = { n[0], n[1] };
        else if (kind == "drag" && parseNumbers (value, 4, n))
            step = { LayoutStep::Kind::drag, { n[0], n[1] }, { n[2], n[3] } };
        else
            return fail ("--" + kind + (kind == "click" ? " takes X,Y" : " takes X,Y,X2,Y2") + " (whole numbers): " + value);

        options.steps.push_back (step);
    }

    juce::String error;

    if (! runLayout (options, error))
        return fail (error);

    std::cout << "saved: " << (options.out != juce::File() ? options.out : options.description).getFullPathName() << std::endl;
    return 0;
}

int main (int argc, char** argv)
{
    Arguments args;

    if (! parse (argc, argv, args))
        return fail ("usage: vantor_host info|params|ids|texts|load|render|roundtrip|editor|heldsave MODULE [--option value ...]\n"
                     "       vantor_host layout DESCRIPTION [--out FILE] [--click X,Y | --drag X,Y,X2,Y2 ...]\n"
                     "       vantor_host phrase FILE.mid");

    const juce::ScopedJuceInitialiser_GUI juce;

    if (args.command == "phrase")
        return phraseCommand (args);

    if (args.options.containsKey ("preferences") && args.options["preferences"] != "user")
        return fail ("--preferences takes only \"user\"");

    // Before the module is loaded: it looks its folders up as it starts.
    std::unique_ptr<FreshPreferences> freshPreferences;

    if (args.options["preferences"] != "user")
        freshPreferences = std::make_unique<FreshPreferences>();

    Host host;

    if (args.command == "info")
        return info (host, args);
    if (args.command == "params")
        return params (host, args);
    if (args.command == "ids")
        return ids (host, args);
    if (args.command == "load")
        return load (host, args);
    if (args.command == "texts")
        return texts (host, args);
    if (args.command == "render")
        return renderCommand (host, args);
    if (args.command == "roundtrip")
        return roundtrip (host, args);
    if (args.command == "editor")
        return editorCommand (host, args);
    if (args.command == "layout")
        return layoutCommand (args);
    if (args.command == "heldsave")
        return heldSaveCommand (host, args);

    return fail ("unknown command " + args.command);
}
