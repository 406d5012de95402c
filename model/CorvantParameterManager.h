#pragma once

#include "model/ParameterManager.h"

#include <juce_events/juce_events.h>

namespace Morvex
{

/** The product's parameter manager: registers the seven parts of the catalogue and decides the
    product's parameter semantics (host-visible parts, placeholders, text rows, modulatability,
    the instrument rows that select the edited sound and bus, and text conversion by display kind).

    One process-wide instance (getInstance) serves every plug-in instance and thread; it is built
    once and read without locks afterwards.
*/
class CorvantParameterManager : public ParameterManager,
                                public juce::DeletedAtShutdown
{
public:
    /** Host parameters exposed by the VST3 and VST2 clients, and by the AAX client. */
    static constexpr int numHostParametersDefault = 24576;
    static constexpr int numHostParametersAax = 1024;

    /** Part numbers. */
    enum Part { automationPart = 0, instrumentPart = 3, busPart = 4, soundPart = 5, soundSourcePart = 6,
                soundDestPart = 7, globalPart = 8 };

    /** Registers the catalogue. Prefer getInstance: the tables are shared, so one manager is enough. */
    CorvantParameterManager();
    ~CorvantParameterManager() override;

    /** The process-wide manager, built on first request. A request made from inside the
        construction (on the constructing thread) answers null instead of recursing. */
    static CorvantParameterManager* getInstance();

    using ParameterManager::isHostAutomationPart;
    using ParameterManager::isHostVisible;
    using ParameterManager::isPlaceholder;
    using ParameterManager::isStringParameter;

    /** "BKAu" 0, "BKCC" 1, "BKPP" 2, "BKIn" 3, "BKBu" 4, "BKSo" 5, "BKGl" 8; -1 for any other code. */
    int getTypeForFourCC (std::int32_t fourCC) const override;

    /** Bus: "Instrument Bus Select"; Sound: "Instrument Sound Select"; noParameter otherwise. */
    int getSelectorParameter (int part) const override;

    juce::String valueToText (const ParameterInfo* record, float normalised) const override;
    float textToValue (const ParameterInfo* record, const juce::String& text, float fallback) const override;

    /** Display kinds 81 and 147: the value is a text (paths, names, patterns). */
    bool isStringParameter (int part, int instance, int index) const override;

    /** Display kind 37: a row that holds no parameter. */
    bool isPlaceholder (int part, int instance, int index) const override;

    /** True unless the flags are exactly "automatable" and the kind is none of 37, 38, 82. */
    bool isNotModulatable (int part, int instance, int index) const override;

    /** Only the parts below 3 (in practice Automation) face the host, whatever the row. */
    bool isHostVisible (int part, int instance, int index) const override;
    bool isHostAutomationPart (int part, int instance, int index) const override;
};

/** The part numbers by name, for code that addresses parameters of several parts
    (`using namespace PartNumbers;`). */
namespace PartNumbers
{
constexpr int automationPart = CorvantParameterManager::automationPart;
constexpr int instrumentPart = CorvantParameterManager::instrumentPart;
constexpr int busPart = CorvantParameterManager::busPart;
constexpr int soundPart = CorvantParameterManager::soundPart;
constexpr int soundSourcePart = CorvantParameterManager::soundSourcePart;
constexpr int soundDestPart = CorvantParameterManager::soundDestPart;
constexpr int globalPart = CorvantParameterManager::globalPart;
} // namespace PartNumbers

} // namespace Morvex
