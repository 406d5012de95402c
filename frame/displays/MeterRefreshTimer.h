#pragma once

#include <juce_events/juce_events.h>
#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace brackvane::plugins
{

/** One timer that refreshes many meters; shared by its clients and gone with the last share. */
class MeterRefreshTimer : public juce::Timer
{
public:
    struct Client
    {
        virtual ~Client() = default;
        virtual void refreshTick() = 0;
    };

    explicit MeterRefreshTimer (int intervalMs = 40) : interval (intervalMs) {}
    ~MeterRefreshTimer() override { stopTimer(); }

    /** The process's shared timer for meters, made on first use while any client holds it. */
    static std::shared_ptr<MeterRefreshTimer> getShared();

    void addClient (Client* client);
    /** Removes the first entry of the client; stops the timer when none is left. */
    void removeClient (Client* client);
    void removeAllEntriesOf (Client* client);
    int getNumClients() const noexcept { return (int) clients.size(); }
    int getAllocatedSize() const noexcept { return (int) clients.capacity(); }

    void timerCallback() override;

private:
    std::vector<Client*> clients;
    int interval;
};

} // namespace brackvane::plugins
