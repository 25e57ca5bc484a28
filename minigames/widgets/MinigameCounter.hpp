/*
 * Each counter keeps the last count it was given, so the next call can tell a rise from a fall or
 * a repeat.
 */
#pragma once
// Score counters on a widget: a plain count, and a count with its limit ("07/20").
#include <string>

#include "engine/core/Object.hpp"

class MinigameWidget;

class MinigameCounter : public engine::Component {
public:
    engine::Handle<MinigameWidget> widget;
    void SetCount(int count);
    int CountLast() const { return m_CountLast; }

private:
    int m_CountLast = 0;
};

class MinigameCounterWithLimit : public engine::Component {
public:
    engine::Handle<MinigameWidget> widget;
    void SetCountAndLimit(int count, int limit);
    // Reuses the last limit, which is 0 until SetCountAndLimit gives one: SetCount(3) on a new
    // counter shows "03/00".
    void SetCount(int count) { SetCountAndLimit(count, m_LastLimit); }
    int LastCount() const { return m_LastCount; }
    int LastLimit() const { return m_LastLimit; }
    static std::string Format(int count, int limit);

private:
    int m_LastCount = 0;
    int m_LastLimit = 0;
};
