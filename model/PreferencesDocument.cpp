/*
 * Carries preference values between the document's rows and the Windows preferences store. The
 * constructor attaches the backend before it loads, because loading reads through it, and the
 * destructor saves. Loading and saving both walk the rows with forEachStoredRow and choose text,
 * bool, integer or double by the same tests, so a change to the choice on one side needs the same
 * change on the other.
 */
#include "model/PreferencesDocument.h"

#include "utilities/WindowsPreferences.h"

namespace Morvex
{

PreferencesDocument::PreferencesDocument (ParameterManager* parameterManager, const std::string& identifier,
                                          const std::string& company, const std::string& product)
    : MasterDocument (parameterManager, documentType)
{
    store.setBackend (brackvane_utilities::createWindowsPreferences (identifier, company, product));
    loadFromPreferences();
}

PreferencesDocument::~PreferencesDocument()
{
    saveToPreferences();
}

std::unique_ptr<BaseDocument> PreferencesDocument::createChildDocument (BaseDocument*, int, int)
{
    return {};
}

template <typename Visitor>
void PreferencesDocument::forEachStoredRow (Visitor&& visit)
{
    const auto base = getGlobalParameterID (documentType, getPartIndex(), 0);

    for (int i = 0; i < getNumParameters(); ++i)
    {
        // Skips the row but keeps walking, so i stays the true row number for the visitor.
        if (manager->isInternalIndex (documentType, getPartIndex(), i))
            continue;

        const auto id = base + i;
        const auto name = getParameterName (id).toStdString();

        // The name is the key in the store, so a row without one can't be stored.
        if (! name.empty())
            visit (i, id, name);
    }
}

void PreferencesDocument::loadFromPreferences()
{
    // While this is set, saveToPreferences returns at once and can't write half-loaded rows.
    loading = true;

    forEachStoredRow ([this] (int i, int id, const std::string& name) {
        if (isStringParameter (id))
        {
            std::string text;

            if (store.getString (name, text))
                setStringValueInternal (i, juce::String::fromUTF8 (text.c_str(), (int) text.size()));

            return;
        }

        const auto steps = getParameterNumSteps (id);

        if (steps == 1)
        {
            auto on = manager->getDefaultValue (id) >= 0.5f;
            store.getBool (name, on);
            setValueInternal (i, on ? 1.0f : 0.0f);
        }
        else if (steps > 1)
        {
            // The record's default is a real value here, so default and stored number both pass
            // through normalise.
            auto value = static_cast<std::int32_t> (getParameterInfo (id).defaultValue);
            store.getInt (name, value);
            setValueInternal (i, normalise (id, static_cast<float> (value)));
        }
        else
        {
            auto value = static_cast<double> (manager->getDefaultValue (id));
            store.getDouble (name, value);
            setValueInternal (i, static_cast<float> (value));
        }
    });

    loading = false;
}

bool PreferencesDocument::saveToPreferences()
{
    if (loading)
        return false;

    auto allStored = true;

    forEachStoredRow ([this, &allStored] (int i, int id, const std::string& name) {
        bool stored = false;

        if (isStringParameter (id))
            stored = store.setString (name, getStringValueInternal (i).toStdString());
        else if (const auto steps = getParameterNumSteps (id); steps == 1)
            stored = store.setBool (name, getValueInternal (i) >= 0.5f);
        else if (steps > 1)
            stored = store.setInt (name, static_cast<std::int32_t> (getRealValue (id)));
        else
            stored = store.setDouble (name, static_cast<double> (getValueInternal (i)));

        // The row is written before this line, so one failed row doesn't keep later rows from
        // being tried.
        allStored = allStored && stored;
    });

    // save() stands first so that it runs even when a row failed.
    return store.save() && allStored;
}

} // namespace Morvex
