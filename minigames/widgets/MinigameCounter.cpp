/*
 * Writes the count to the widget and throbs it only on a rise, judged against the previous count;
 * the new count is stored even when the widget is gone.
 */
#include "minigames/widgets/MinigameCounter.hpp"

#include <cstdio>

#include "minigames/widgets/MinigameWidget.hpp"

void MinigameCounter::SetCount(int count)
{
    MinigameWidget* owner = widget.Get();
    if (owner && count > m_CountLast) owner->Throb();
    if (owner) owner->SetText(std::to_string(count));
    m_CountLast = count;
}

std::string MinigameCounterWithLimit::Format(int count, int limit)
{
    // Two ints of full length and the slash need at most 24 bytes with the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d", count, limit);
    return buffer;
}

void MinigameCounterWithLimit::SetCountAndLimit(int count, int limit)
{
    MinigameWidget* owner = widget.Get();
    if (owner && count > m_LastCount) owner->Throb();
    if (owner) owner->SetText(Format(count, limit));
    m_LastCount = count;
    m_LastLimit = limit;
}
