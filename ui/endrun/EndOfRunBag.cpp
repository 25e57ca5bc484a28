/*
 * Shows one bag's loss: InitBag stores the amount, picks an animation name by size, activates the
 * object, writes the amount with a minus sign and plays a sound, so it should be called once per
 * reveal.
 */
#include "ui/endrun/EndOfRunBag.hpp"

#include "engine/ui/TextLabel.hpp"
#include "foundation/sound/SoundManager.hpp"

namespace {
constexpr int kSmallBagMaxGems = 50;
constexpr int kMediumBagMaxGems = 100;
constexpr std::string_view kBagSound = "ui_menu_error";
constexpr float kBagSoundVolume = 0.7f;
} // namespace

std::string_view EndOfRunBag::BagAnimation(int gems)
{
    if (gems <= kSmallBagMaxGems) return "small";
    if (gems <= kMediumBagMaxGems) return "medium";
    return "big";
}

void EndOfRunBag::InitBag(int gems)
{
    m_Gems = gems;
    m_Animation = std::string(BagAnimation(gems));
    GetObject().SetActive(true);
    if (m_GemsText) m_GemsText->SetText("-" + std::to_string(gems));
    SoundManager::PlayNoGap(kBagSound, kBagSoundVolume);
}
