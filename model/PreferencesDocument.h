#pragma once

#include "model/MasterDocument.h"
#include "utilities/Preferences.h"

namespace Morvex
{

/** The machine-wide preferences of the plug-in (the Global part, 8), kept in the preferences
    store: read when the document is made, written back when it is destroyed.

    Only the rows below the part's first internal index are stored (21 values for the catalogue),
    each as a value named by the parameter's name: texts as REG_SZ, switches as a REG_DWORD of
    0 or 1, stepped rows as a REG_DWORD of the real value, continuous rows as a REG_QWORD double
    of the normalised value. A missing value gives its parameter the default (a missing text
    leaves the text as it was); stored values are clamped into the parameter's range.
*/
class PreferencesDocument : public MasterDocument
{
public:
    static constexpr int documentType = 8;

    /** Opens the store for company and product and loads from it at once. */
    PreferencesDocument (ParameterManager* manager, const std::string& identifier, const std::string& company,
                         const std::string& product);

    /** Saves to the store. */
    ~PreferencesDocument() override;

    /** Fills the document from the store. */
    void loadFromPreferences();

    /** Writes every stored row to the store; nothing while loading. True when every value was
        stored. */
    bool saveToPreferences();

    /** Null: the preferences have no child documents. */
    std::unique_ptr<BaseDocument> createChildDocument (BaseDocument* parent, int documentType, int partIndex) override;

private:
    /** Calls the visitor with (row, global id, UTF-8 name) for every stored row. */
    template <typename Visitor>
    void forEachStoredRow (Visitor&& visit);

    brackvane_utilities::Preferences store;
    bool loading = false;
};

} // namespace Morvex
