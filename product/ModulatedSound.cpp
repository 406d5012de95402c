#include "product/ModulatedSound.h"

namespace Morvex
{

ModulatedSound::ModulatedSound (Synthesizer* synthesizerToUse) : Sound (synthesizerToUse)
{
    setNumParameters (numParameters);
}

} // namespace Morvex
