#pragma once
// The authored values a hazard template reads from data/templates/<template>.json. A key that is
// absent keeps the code's value; a key of the wrong type or out of range is logged once per
// template and key, and the code's value is used.
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Value.hpp"
#include "engine/physics/Layers.hpp"
#include "foundation/util/Int2.hpp"

class HazardValues {
public:
    HazardValues(std::string_view templateName, const engine::Value& values) : m_Template(templateName), m_Values(values) {}
    // Lets every bad key be reported again (tests and data reloads).
    static void ForgetReported();

    bool Bool(std::string_view key, bool def) const;
    // Numbers below min are refused.
    float Float(std::string_view key, float def, float min = std::numeric_limits<float>::lowest()) const;
    int Int(std::string_view key, int def, int min = std::numeric_limits<int>::min()) const;
    std::string String(std::string_view key, std::string_view def) const;
    // {"x": 1, "y": 2}
    engine::Vec2 Vec2(std::string_view key, engine::Vec2 def) const;
    // {"x": 4, "y": 4}, both from min to max.
    Int2 Cells(std::string_view key, Int2 def, int min, int max) const;
    // [{"x": -12, "y": -17}, ...]; an empty list is refused.
    std::vector<engine::Vec2> Points(std::string_view key, std::vector<engine::Vec2> def) const;
    // Physics layer names: ["Default", "Solid"].
    engine::LayerMask Layers(std::string_view key, engine::LayerMask def) const;
    // Names from the table, each setting its bits: ["BLOCKS_WATER"].
    uint32_t Flags(std::string_view key, uint32_t def, std::initializer_list<std::pair<std::string_view, uint32_t>> table) const;

    // One name from the table: "LEFT".
    template <class E>
    E Choice(std::string_view key, E def, std::initializer_list<std::pair<std::string_view, E>> table) const
    {
        std::vector<std::string_view> names;
        int defIndex = -1;
        for (const auto& [name, value] : table) {
            if (value == def && defIndex < 0) defIndex = static_cast<int>(names.size());
            names.push_back(name);
        }
        const int chosen = ChoiceIndex(key, names, defIndex);
        return chosen < 0 ? def : (table.begin() + chosen)->second;
    }

private:
    int ChoiceIndex(std::string_view key, const std::vector<std::string_view>& names, int defIndex) const;
    void Refuse(std::string_view key, std::string_view expected, std::string_view fallback) const;

    std::string m_Template;
    const engine::Value& m_Values;
};
