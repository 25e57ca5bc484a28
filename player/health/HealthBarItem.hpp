#pragma once
// What the health bar reads of an item it applies. The items folder's definitions fill it in from
// their own record, so the bar does not depend on that later folder.
#include <cstdint>
#include <string>

struct HealthBarItem {
    std::string m_ID;
    bool m_AddsTempHealth = false;
    int32_t m_TempHealthIncrease = 0;
    bool m_AddsMaxMagic = false;
};
