#include "model/catalogue/SoundTableBuilder.h"

namespace Morvex::catalogue
{

Table soundTable()
{
    // Built on first use: no other file's static initialisation can run before it.
    static SoundTableBuilder builder;
    static const Table table = []
    {
        addSoundCommonRows (builder);
        addSoundOscillatorRows (builder);
        addSoundFilterAndEffectRows (builder);
        addSoundModulatorRows (builder);
        addSoundMatrixRows (builder);
        return builder.table();
    }();
    return table;
}

} // namespace Morvex::catalogue
