/*
 * Extends the shared controller with this plug-in's look-and-feel, GUI handler, automation records
 * and display codes. Construction prepares the automation records once per process, then sets the
 * version text and the sample player flag in the instance's own side document. When an integer
 * value is asked for, the base class works out the choice, and certain rows of the sound part then
 * have it translated through the code tables.
 */
#include "plugin/VantorController.h"

#include "model/catalogue/CatalogueRows.h"
#include "plugin/AudioProcessor2.h"
#include "plugin/RingTypeHandler.h"
#include "gui/builder/GUIComponentBuilder.h"
#include "gui/builder/LookAndFeelManager.h"
#include "gui/lookandfeel/Vantor2LookAndFeel.h"
#include "utilities/platform/SpecialFolders.h"

#include <mutex>
#include <type_traits>

namespace Morvex
{
namespace
{
using namespace PartNumbers;
// Compared with a parameter record's kind, so LFO shape rows are recognised without listing their
// row numbers.
constexpr int lfoShapeKind = 29;

// Display codes by choice; the 24 dB types are the 12 dB codes plus 256.
constexpr std::uint64_t filterCodes[] = { 7, 8, 3, 4, 5, 6, 259, 260, 261, 262, 7, 8, 7, 3, 3, 259, 259 };
// The position is the choice and the entry is its code: choice 1 gives 2 and choice 2 gives 5.
constexpr std::uint64_t lowBandCodes[] = { 0, 2, 5 };
constexpr std::uint64_t highBandCodes[] = { 1, 2, 3 };
// The order matters, as choice 0 gives 1 and choice 9 gives 5. Each code from 0 to 11 occurs once
// here, whereas filterCodes repeats some, so a filter code does not identify a single choice.
constexpr std::uint64_t lfoShapeCodes[] = { 1, 0, 2, 3, 4, 6, 7, 10, 11, 5, 8, 9 };

// Sound rows whose choices have codes: the filter types, and the effect slots' row 00 (a filter
// effect's type).
constexpr int filterTypeRows[] = { CatalogueRows::soundFilter1Type,
                                   CatalogueRows::soundFilter2Type,
                                   CatalogueRows::soundFx1Parameter00,
                                   CatalogueRows::soundFx1Parameter00 + CatalogueRows::soundFxStride,
                                   CatalogueRows::soundFx1Parameter00 + 2 * CatalogueRows::soundFxStride,
                                   CatalogueRows::soundFx1Parameter00 + 3 * CatalogueRows::soundFxStride };

/** The code of a choice; a choice beyond the table keeps its number. */
template <size_t n>
std::uint64_t codeOf (const std::uint64_t (&codes)[n], std::uint64_t choice)
{
    // The bound n is deduced from the array, so a longer table needs no change here. With
    // lowBandCodes, choice 2 gives 5, while choice 3 is past the end and stays 3.
    return choice < n ? codes[choice] : choice;
}
} // namespace

void VantorController::createLookAndFeels()
{
    CorvantController::createLookAndFeels();

    auto* registry = corvant::LookAndFeelManager::getInstance();

    // The manager is a single shared instance, so a later controller finds the name already
    // registered and does not create a second look-and-feel.
    if (registry->getLookAndFeel (Vantor2LookAndFeel::registeredName) == nullptr)
        registry->registerAndMakeDefault (Vantor2LookAndFeel::registeredName, std::make_unique<Vantor2LookAndFeel>());
}

void VantorController::registerGuiTypeHandlers (corvant::GUIComponentBuilder& builder)
{
    CorvantController::registerGuiTypeHandlers (builder);
    builder.registerTypeHandler (new corvant::RingTypeHandler());
}

VantorController::VantorController (AudioProcessor2* processorToUse)
    : CorvantController (processorToUse)
{
    // The records are shared by every instance and always get the same values: they are written
    // once, never while another instance's audio thread reads them.
    static std::once_flag automationRecordsWritten;
    // A controller constructed at the same time on another thread waits here until the records are
    // complete, and later ones skip the call.
    std::call_once (automationRecordsWritten, [this] { initAutomationParameters(); });

    auto& manager = getParameterManager();
    auto* side = getSideDocument();
    // The id is looked up by name, so this text has to match the parameter's name in the
    // catalogue.
    side->setStringValue (manager.findGlobalIdByName ("Global Version String"), "2.4.0");

    const auto module = brackvane_utilities::SpecialFolders::moduleFolder();
    // Only the presence of Sampler.txt counts, not its content, and it is checked once per
    // construction. Without a module folder the flag is 0.
    const bool sampler = module != juce::File() && module.getChildFile ("Sampler.txt").exists();
    side->setRealValue (manager.findGlobalIdByName ("Global Sample Player"), sampler ? 1.0f : 0.0f);
}

VantorController::~VantorController() = default;

void VantorController::initAutomationParameters()
{
    auto& manager = getParameterManager();

    // Other instances' threads (preset scans, hosts) read the shared records at any time: a field
    // is written only where it differs, so rewriting the same records only reads them.
    const auto set = [] (auto& field, auto value)
    {
        // The value is converted to the field's own type before comparing, so the test is against
        // exactly what would be stored.
        if (field != static_cast<std::decay_t<decltype (field)>> (value))
            field = static_cast<std::decay_t<decltype (field)>> (value);
    };

    for (int i = 0; i < CatalogueRows::automationRowCount; ++i)
        if (auto* record = manager.editParameterInfo (automationPart, i))
        {
            // The row number goes into index, indexCopy and prototype alike: for row 5 all three
            // hold 5, which makes each row its own prototype.
            set (record->index, i);
            set (record->part, automationPart);
            set (record->spare1, 0);
            set (record->indexCopy, i);
            set (record->group, 0);
            set (record->flags, ParameterInfo::Flags::automatable);
            set (record->kind, 50);
            set (record->midiController, 0);
            set (record->minimum, 0.0f);
            set (record->maximum, 1.0f);
            set (record->steps, 0.0f);
            set (record->defaultValue, 0.0f);
            set (record->spare2, 0);
            set (record->prototype, i);
        }
}

void VantorController::refreshAfterChange (int a, int b, int c)
{
    CorvantController::refreshAfterChange (a, b, c);

    // Only the program-changed flag is set in the details. The processor pointer can be null, in
    // which case the host is not told.
    if (auto* processor = getProcessor())
        processor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withProgramChanged (true));
}

bool VantorController::useOpenGL() const
{
    auto& manager = getParameterManager();
    // The switch is stored as a float, so 0.5 is the dividing line: 0 is off and 1 is on.
    return getParameterRealValue (manager.getGlobalId (CorvantParameterManager::globalPart, 0, CatalogueRows::globalOpenGl)) >= 0.5f;
}

// The id is first mapped to the edited instance, and both the decoding and the base class use the
// mapped id. For a filter type row, choice 6 then becomes 259, which is code 3 plus 256.
std::uint64_t VantorController::getParameterIntegerValue (int id, float normalised) const
{
    const int mapped = mapToEditedInstance (id);
    int part = -1, instance = -1, index = 0;

    // An id that cannot be decoded has no row to test, so the base class's number is returned
    // unchanged.
    if (! decodeParameterIndex (mapped, part, instance, index))
        return Controller::getParameterIntegerValue (mapped, normalised);

    const auto choice = Controller::getParameterIntegerValue (mapped, normalised);

    // The row constants below belong to the sound part. Another part may use the same index for
    // something else, so it has to leave before those tests.
    if (part != soundPart)
        return choice;

    if (std::find (std::begin (filterTypeRows), std::end (filterTypeRows), index) != std::end (filterTypeRows))
        return codeOf (filterCodes, choice);

    if (index == CatalogueRows::soundEqLowType)
        return codeOf (lowBandCodes, choice);

    if (index == CatalogueRows::soundEqHighType)
        return codeOf (highBandCodes, choice);

    // This test needs the parameter's record, because it goes by kind and not by index.
    if (getParameterManager().getParameterInfo (part, instance, index).kind == lfoShapeKind)
        return codeOf (lfoShapeCodes, choice);

    return choice;
}

//==============================================================================
Vantor2Controller::Vantor2Controller (AudioProcessor2* processorToUse)
    : VantorController (processorToUse)
{
}

Vantor2Controller::~Vantor2Controller() = default;

} // namespace Morvex
