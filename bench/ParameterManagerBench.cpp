// Parameter manager: building the product manager over the catalogue, and the lookups every
// parameter change goes through (by global id, by full name, by name hash).

#include "model/CorvantParameterManager.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
using Morvex::CorvantParameterManager;

const CorvantParameterManager& sharedManager()
{
    return *CorvantParameterManager::getInstance();
}

/** Valid global ids spread over every part, in random order, so the last-matched cache misses often. */
std::vector<int> mixedIds (const CorvantParameterManager& m, int count)
{
    const int parts[] = { 0, 3, 4, 5, 6, 7, 8 };
    std::mt19937 random (42);
    std::vector<int> ids;

    for (int n = 0; n < count; ++n)
    {
        const auto part = parts[random() % std::size (parts)];
        const auto instances = m.getMaxInstances (part);
        const auto instance = instances > 1 ? static_cast<int> (random() % static_cast<unsigned> (instances)) : 0;
        const auto index = static_cast<int> (random() % static_cast<unsigned> (m.getNumParameters (part)));
        ids.push_back (m.getGlobalId (part, instance, index));
    }

    return ids;
}

/** The names and hashes of every registered row. */
struct RegisteredNames
{
    explicit RegisteredNames (const CorvantParameterManager& m)
    {
        for (const auto part : { 0, 3, 4, 5, 6, 7, 8 })
        {
            for (int i = 0; i < m.getNumParameters (part); ++i)
            {
                if (m.getParameterHash (part, 0, i) == 0)
                    continue;

                names.push_back (m.getName (part, 0, i));
                hashes.emplace_back (part, m.getParameterHash (part, 0, i));
            }
        }
    }

    std::vector<juce::String> names;
    std::vector<std::pair<int, std::int32_t>> hashes;
};

void constructProductManager (benchmark::State& state)
{
    sharedManager(); // the catalogue tables are built on first use; measure registration alone

    for (auto _ : state)
    {
        CorvantParameterManager manager;
        benchmark::DoNotOptimize (manager.getNumParameters (5));
    }
}
BENCHMARK (constructProductManager)->Unit (benchmark::kMillisecond);

/** Runs a lookup over valid ids of every part in random order. */
template <typename Lookup>
void overMixedIds (benchmark::State& state, Lookup&& lookup)
{
    const auto& m = sharedManager();
    const auto ids = mixedIds (m, 4096);
    size_t n = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (lookup (m, ids[n++ & 4095]));
}

void decodeGlobalIdMixedParts (benchmark::State& state)
{
    overMixedIds (state, [] (const CorvantParameterManager& m, int id) { return m.decodeGlobalId (id); });
}
BENCHMARK (decodeGlobalIdMixedParts);

void decodeGlobalIdOnePart (benchmark::State& state)
{
    const auto& m = sharedManager();
    int n = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (m.decodeGlobalId (m.getGlobalId (5, 7, n++ % 2603)));
    }
}
BENCHMARK (decodeGlobalIdOnePart);

void parameterInfoById (benchmark::State& state)
{
    overMixedIds (state, [] (const CorvantParameterManager& m, int id) { return &m.getParameterInfo (id); });
}
BENCHMARK (parameterInfoById);

void findGlobalIdByName (benchmark::State& state)
{
    const auto& m = sharedManager();
    const RegisteredNames registered (m);
    size_t n = 0;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (m.findGlobalIdByName (registered.names[n++ % registered.names.size()]));
    }
}
BENCHMARK (findGlobalIdByName);

void findIndexByHash (benchmark::State& state)
{
    const auto& m = sharedManager();
    const RegisteredNames registered (m);
    size_t n = 0;

    for (auto _ : state)
    {
        const auto& [part, hash] = registered.hashes[n++ % registered.hashes.size()];
        benchmark::DoNotOptimize (m.findIndexByHash (part, hash));
    }
}
BENCHMARK (findIndexByHash);

void valueToTextMixedKinds (benchmark::State& state)
{
    overMixedIds (state, [] (const CorvantParameterManager& m, int id) { return m.getText (id, 0.37f); });
}
BENCHMARK (valueToTextMixedKinds);
} // namespace
