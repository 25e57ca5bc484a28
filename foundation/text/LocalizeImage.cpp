/*
 * Picks the sprite by the current language's table row and leaves the picture unchanged when there
 * is no such row or slot.
 */
#include "foundation/text/LocalizeImage.hpp"

#include "engine/core/Log.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/loc/Localization.hpp"
#include "engine/ui/UiImage.hpp"

void LocalizeImage::UpdateImage()
{
    const std::string& language = engine::Localization::CurrentLanguage();
    engine::Log::Info("UpdateImage: " + language);
    const engine::LanguageInfo* row = engine::FindLanguageByName(language);
    if (!row) return;
    // Distance from the table's start: the third row gives slot 2.
    const auto index = static_cast<size_t>(row - engine::Languages().data());
    if (index >= m_Sprites.size()) return;
    if (engine::UiImage* image = m_TargetImage.Get()) image->SetSprite(m_Sprites[index]);
}
