#pragma once
// Templates of the flying familiars, by name.
#include <string_view>

namespace engine {
class SceneObject;
}
class Familiar;
class FlyingFamiliar;

// The familiar's shop time-scale bypass, bound to its shop line-up.
void AddShopBypass(engine::SceneObject& root, Familiar& familiar);

namespace FlyingFamiliarTemplates {
inline constexpr std::string_view kGrivane = "familiar grivane";
inline constexpr std::string_view kFairy = "familiar fairy";
inline constexpr std::string_view kFruddle = "familiar fruddle";
inline constexpr std::string_view kZudozeda = "familiar zudozeda";
inline constexpr std::string_view kAmiiboDelvar = "familiar amiibo delvar";
inline constexpr std::string_view kAmiiboGoldDelvar = "familiar amiibo gold delvar";
inline constexpr std::string_view kAmiiboKelbrin = "familiar amiibo kelbrin";
inline constexpr std::string_view kAmiiboZaphet = "familiar amiibo zaphet";
inline constexpr std::string_view kAmiiboOstrum = "familiar amiibo ostrum";
void Register();
// An Ostrum's cheer lasts while its confetti falls: each confetti animator must hold its clip, and the
// clip must end. Reports what is wrong by the template's name; true when the cheer can end.
bool CheckCheerConfetti(const FlyingFamiliar& figure, std::string_view templateName);
} // namespace FlyingFamiliarTemplates
