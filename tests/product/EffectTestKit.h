#pragma once

#include "engine/EngineListener.h"
#include "VoiceTestKit.h"

#include "product/EffectSlots.h"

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

/** The voice tests' synthesizer (the twelve engine converters, 48 kHz, 256-sample blocks)
    reporting to a listener. */
struct ConvertingSynthesizer : voice_test::TestSynth
{
    explicit ConvertingSynthesizer (Morvex::EngineListener* listenerToUse = nullptr) { listener = listenerToUse; }
};

/** Waits for the builder thread to build what the slots wait for and installs it, as the next
    block would; false when it takes longer than two seconds. Nothing is built on the calling
    thread (the blocks would draw on its random source). */
inline bool settle (Morvex::EffectSlots& slots)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (2);

    while (std::chrono::steady_clock::now() < end)
    {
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
