#pragma once
// Characters that can be created in run rooms by named conditions: their templates register what they
// answer for a room, as the character's own conditions.
#include <functional>
#include <string>
#include <vector>

class Level;

struct AppearInRunCondition {
    bool onceOnly = false;
    std::string conditionName;
    std::function<bool()> appearCondition;
    std::function<bool()> disappearCondition = [] { return false; };
    bool disappearAboveScreen = false;
};

class IAppearsDynamicallyInRun {
public:
    virtual ~IAppearsDynamicallyInRun() = default;
    virtual std::vector<AppearInRunCondition> GetAppearInRunConditions(Level& level) = 0;
};
