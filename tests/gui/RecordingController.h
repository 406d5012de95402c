#pragma once

#include "FakeController.h"

#include "engine/Automation.h"
#include "engine/AutomationPlayer.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace vantor_test
{

/** A fake controller with a recording of its own: hands out players over copies of it the way
    the product engine does, never waiting for its lock (busy while another thread holds it).
    `hasRecording` false: no recording facility at all. */
struct RecordingController : FakeController
{
    Morvex::AutomationPlayer* createAutomationPlayer (bool& busy) override
    {
        busy = false;
        ++playersAskedFor;

        if (! hasRecording)
            return nullptr;

        auto copy = std::make_unique<Morvex::Automation>();

        if (! recording.tryCopyTo (*copy))
        {
            busy = true;
            return nullptr;
        }

        auto* player = new Morvex::AutomationPlayer (std::move (copy));
        player->setLoopLength (length);
        player->makeAllCursors();
        return player;
    }

    using Lane = std::pair<int, std::vector<std::pair<double, double>>>;

    /** Replaces the recording with step lanes of (time, value) points under their keys. */
    void load (std::initializer_list<Lane> lanes)
    {
        juce::MemoryOutputStream out;
        out.write ("Auto", 4);
        out.writeInt ((int) lanes.size());

        for (const auto& [key, points] : lanes)
        {
            out.write ("Lane", 4);
            out.writeInt (key);
            out.writeDouble (0.0); // no quantisation
            out.writeInt ((int) points.size());

            for (auto [time, value] : points)
            {
                out.writeDouble (time);
                out.writeDouble (value);
            }
        }

        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        const bool read = recording.readFromStream (in);
        jassert (read);
        juce::ignoreUnused (read);
    }

    Morvex::Automation recording;
    double length = 2.0;
    bool hasRecording = true;
    int playersAskedFor = 0;
};

} // namespace vantor_test
