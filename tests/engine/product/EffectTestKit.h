#pragma once

#include "engine/EngineListener.h"
#include "engine/Synthesizer.h"
#include "engine/ValueConverters.h"
#include "engine/dsp/NoteToPitch.h"
#include "engine/product/EffectSlots.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace effect_test
{

/** Keeps every value the engine reports. */
struct ReportLog : Morvex::EngineListener
{
    struct Report { std::int32_t id; float value; };

    ReportLog() { reports.reserve (1 << 16); } // reports come from the audio thread: no growth there

    void engineParameterChanged (std::int64_t, std::int32_t id, float value) override { reports.push_back ({ id, value }); }

    /** The last value reported under id; -1 when none was. */
    float last (std::int32_t id) const
    {
        for (auto it = reports.rbegin(); it != reports.rend(); ++it)
            if (it->id == id)
                return it->value;

        return -1.0f;
    }

    std::vector<Report> reports;
};

/** A base synthesizer with the product's twelve engine converters, prepared at 48 kHz. */
struct ConvertingSynthesizer : Morvex::Synthesizer
{
    explicit ConvertingSynthesizer (Morvex::EngineListener* listenerToUse = nullptr, std::uint64_t block = 256)
        : Morvex::Synthesizer (listenerToUse)
    {
        const float pitches[3][2] = { { 192.0f, 60.0f }, { 128.0f, -9.0f }, { 128.0f, 118.0f } };

        for (const auto& p : pitches)
        {
            auto* pitch = new NoteToPitch();
            pitch->setParameter (1, p[0]);
            pitch->setParameter (2, p[1]);
            addConverter (pitch);
        }

        addConverter (new Morvex::ConverterFXModRate());
        addConverter (new Morvex::ConverterReverbTime());
        addConverter (new Morvex::ConverterDelayTime());
        addConverter (new Morvex::ConverterClockedDelayTime (this));
        addConverter (new Morvex::ConverterPPQ (this));
        addConverter (new Morvex::ConverterLFOClock());
        addConverter (new Morvex::ConverterLFORate());
        addConverter (new Morvex::ConverterModifierCutoff());
        addConverter (new Morvex::ConverterModifierRamp());
        prepare (48000.0f, block);
    }
};

/** Builds and installs what the slots wait for, as the builder thread and the next block would;
    false when it takes longer than two seconds. */
inline bool settle (Morvex::EffectSlots& slots)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (std::chrono::steady_clock::now() < end)
    {
        slots.buildPendingEffects();
        slots.update();

        bool pending = false;

        for (int k = 0; k < Morvex::EffectSlots::numSlots; ++k)
            pending = pending || slots.isBuildPending (k);

        if (! pending)
            return true;

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return false;
}

} // namespace effect_test
