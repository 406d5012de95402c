#include "model/catalogue/Catalogue.h"
#include "model/catalogue/NamePool.h"

#include <string>
#include <vector>

namespace Morvex::catalogue
{

namespace
{
constexpr std::int32_t placeholderKind = 37;
constexpr int firstRuntimeSoundRow = 2511;

/** The modulation views of the Sound table: row i of a view stands for Sound row i. The Source
    view holds, per destination, the texts of the assignment slots aiming at it; the Dest view
    holds modulation depths. Rows whose Sound row is not a continuous parameter are placeholders. */
class SoundViewTable
{
public:
    enum class View { source, dest };

    explicit SoundViewTable (View view)
    {
        const auto sound = soundTable();
        const bool source = view == View::source;
        const std::string namePrefix = source ? "Sound Source " : "Sound Dest ";
        const std::string shortPrefix = source ? "S" : "D";
        const char* const unit = source ? "" : "%";

        // What a view row holds for a live Sound row, for a Sound placeholder and for any other row.
        // Source rows are texts naming the assignments; Dest rows are signed modulation depths.
        // A Dest row standing for any other row keeps that row's step count.
        //                                      kind             flags min max  steps  keep steps
        const Shape live        = source ? Shape { 147,             0,    0,  200, 200,   false }
                                         : Shape { 82,              0,    -1, 1,   0,     false };
        const Shape placeholder = source ? Shape { placeholderKind, 0,    0,  200, 200,   false }
                                         : Shape { placeholderKind, 0,    -1, 1,   0,     false };
        const Shape other       = source ? Shape { placeholderKind, 2,    0,  1,   1,     false }
                                         : Shape { placeholderKind, 2,    0,  0,   0,     true };

        rows.assign (sound.rows, sound.rows + sound.numRows);

        for (auto& row : rows)
        {
            // Index, part, group, controller and prototype stay those of the Sound row.
            const bool isSoundPlaceholder = row.kind == placeholderKind && row.index != firstRuntimeSoundRow;
            const Shape& shape = isLive (row) ? live : isSoundPlaceholder ? placeholder : other;

            row.name = texts.add (namePrefix + (row.name + soundPrefixLength));
            row.shortName = texts.add (shortPrefix + row.shortName);
            row.unit = unit;
            row.kind = shape.kind;
            row.flags = shape.flags;
            row.minimum = shape.minimum;
            row.maximum = shape.maximum;
            row.steps = shape.keepsSoundSteps ? row.steps : shape.steps;
            row.defaultValue = 0.0f;
        }
    }

    Table table() { return { rows.data(), static_cast<int> (rows.size()) }; }

private:
    struct Shape
    {
        std::int32_t kind;
        std::int32_t flags;
        float minimum;
        float maximum;
        float steps;
        bool keepsSoundSteps;
    };

    static constexpr size_t soundPrefixLength = 6; // "Sound "

    /** Sound rows with a live counterpart in the views: every continuous parameter (steps 0),
        placeholders excepted. */
    static bool isLive (const ParameterInfo& soundRow)
    {
        return soundRow.steps == 0.0f && soundRow.kind != placeholderKind;
    }

    std::vector<ParameterInfo> rows;
    NamePool texts;
};
} // namespace

Table soundSourceTable()
{
    // Built on first use, from the Sound table, which is itself built on first use.
    static SoundViewTable view (SoundViewTable::View::source);
    return view.table();
}

Table soundDestTable()
{
    static SoundViewTable view (SoundViewTable::View::dest);
    return view.table();
}

} // namespace Morvex::catalogue
