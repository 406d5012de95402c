#include "product/ParameterIdDecoder.h"

#include "model/CorvantParameterManager.h"
#include "model/ParameterManager.h"
#include "product/CorvantInstrument.h"
#include "product/CorvantSynthesizer.h"

namespace Morvex
{

namespace
{
constexpr int instrumentPart = CorvantParameterManager::instrumentPart;
constexpr int soundPart = CorvantParameterManager::soundPart;
} // namespace

ParameterIdDecoder::Decoded ParameterIdDecoder::decode (int id) const
{
    Decoded result;
    const auto decoded = parameterManager.decodeGlobalId (id);

    if (! decoded.isValid())
        return result;

    result.globalId = id;
    result.part = decoded.part;
    result.instance = decoded.instance;
    result.index = decoded.index;
    return result;
}

ParameterIdDecoder::Decoded ParameterIdDecoder::decodeWithAutomation (int id, const CorvantInstrument* instrument) const
{
    if (id < 0 || id >= numAutomationSlots)
        return decode (id);

    int part = instrumentPart, instance = 0, index = noIndex;

    const auto selectedSound = [instrument] (int row) {
        if (instrument == nullptr)
            return -1;

        return (int) instrument->getParameter (row);
    };

    if (id < 32)
    {
        index = CorvantInstrument::macro001Row + id;
    }
    else
    {
        switch (id)
        {
            case 32: part = soundPart; instance = selectedSound (CorvantInstrument::lfo1SelectRow); index = 243; break;
            case 33: part = soundPart; instance = selectedSound (CorvantInstrument::lfo2SelectRow); index = 300; break;
            case 34: index = CorvantSynthesizer::instrumentArpActiveRow; break;
            case 35: index = CorvantSynthesizer::instrumentArpLatchRow; break;
            case 36: index = CorvantSynthesizer::instrumentFxLevelRow; break;
            case 37: index = CorvantSynthesizer::instrumentVolumeRow; break;
            case 38: part = soundPart; instance = selectedSound (CorvantInstrument::lfo1SelectRow); index = 244; break;
            case 39: part = soundPart; instance = selectedSound (CorvantInstrument::lfo2SelectRow); index = 301; break;
            default: break;
        }
    }

    if (instance < 0)
        return {};

    return decode (parameterManager.getGlobalId (part, instance, index));
}

} // namespace Morvex
