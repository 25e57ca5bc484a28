/*
 * Converts pixie types to and from their names through one table, and gives a pixie entry access
 * to its anchor object, which may be missing.
 */
#include "minigames/pixies/PixieData.hpp"

#include <array>
#include <utility>

namespace Pixie_Minigame {
namespace {
// Both lookups read this table, so a new type needs just one row here, plus a larger array size.
constexpr std::array<std::pair<PixieType, std::string_view>, 7> kTypeNames = {{
    {PixieType::STATIC, "STATIC"},
    {PixieType::AVOID, "AVOID"},
    {PixieType::HOVER, "HOVER"},
    {PixieType::PATH, "PATH"},
    {PixieType::DIG_OUT, "DIG_OUT"},
    {PixieType::ORBIT, "ORBIT"},
    {PixieType::PIGEON, "PIGEON"},
}};
} // namespace

std::optional<std::string_view> PixieTypeName(PixieType type)
{
    for (const auto& [value, name] : kTypeNames) {
        if (value == type) return name;
    }
    return std::nullopt;
}

// The match is exact and case-sensitive: "AVOID" is found, "avoid" is not.
std::optional<PixieType> PixieTypeFromName(std::string_view name)
{
    for (const auto& [value, text] : kTypeNames) {
        if (text == name) return value;
    }
    return std::nullopt;
}

engine::Vec3 PixieData::GetPosition() const
{
    const engine::SceneObject* at = anchor.Get();
    return at ? at->Position() : engine::Vec3{};
}

void PixieData::SetName(std::string name)
{
    descriptiveName = std::move(name);
    // Passes the name on to the anchor too, so logs that print the anchor's name agree with the
    // entry.
    if (engine::SceneObject* at = anchor.Get()) at->SetName(descriptiveName);
}

bool PixieData::TrySetChild(engine::SceneObject& child) const
{
    engine::SceneObject* at = anchor.Get();
    if (!at) return false;
    child.SetParent(at);
    return true;
}

} // namespace Pixie_Minigame
