#include "plugin/RetiredDocuments.h"

namespace Morvex
{

RetiredDocuments::~RetiredDocuments()
{
    stop();
    clear();
}

void RetiredDocuments::retire (std::shared_ptr<BaseDocument> document)
{
    {
        const std::lock_guard<std::mutex> locked (lock);
        documents.push_back (std::move (document));
    }

    // Deleted on the message thread only, by a timer that runs while any wait.
    const auto startRetiring = [this] { startTimer (retireMilliseconds); };

    if (juce::MessageManager::existsAndIsCurrentThread())
        startRetiring();
    else
        juce::MessageManager::callAsync ([startRetiring, guard = alive] { if (guard->load()) startRetiring(); });
}

void RetiredDocuments::release()
{
    std::vector<std::shared_ptr<BaseDocument>> unheld;

    {
        const std::lock_guard<std::mutex> locked (lock);

        // The list's reference is the last one: no reader and no engine object holds the tree,
        // and none can take it again, as it is no longer published.
        for (auto it = documents.begin(); it != documents.end();)
        {
            if (it->use_count() == 1)
            {
                unheld.push_back (std::move (*it));
                it = documents.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    // unheld goes here, outside the lock.
}

int RetiredDocuments::size() const
{
    const std::lock_guard<std::mutex> locked (lock);
    return (int) documents.size();
}

void RetiredDocuments::stop()
{
    alive->store (false);
    stopTimer();
}

void RetiredDocuments::clear()
{
    const std::lock_guard<std::mutex> locked (lock);
    documents.clear();
}

void RetiredDocuments::timerCallback()
{
    release();

    if (size() == 0)
        stopTimer();
}

} // namespace Morvex
