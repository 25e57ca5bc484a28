/*
 * On enable, picks the colour swaps for the stage's theme and the material to write them to; each
 * rendered frame then sends them through RecolourSprite::SetColors. Both the set and the material
 * must be present for anything to be sent. The theme is not read again until the next enable.
 */
#include "foundation/effects/sprites/RecolourSpritePerTheme.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/UiImage.hpp"
#include "foundation/links/StageLink.hpp"

void RecolourSpritePerTheme::OnEnable()
{
    const ThemeId theme = StageLink::Theme();
    const ThemeSwap* match = nullptr;
    // The first entry for the theme wins; later duplicates are ignored.
    for (const ThemeSwap& swap : m_ThemeSwaps) {
        if (swap.m_Theme != theme) continue;
        match = &swap;
        break;
    }
    if (!match) return;
    // This is a copy, so edits to m_ThemeSwaps show only after the next enable.
    m_Set = RecolourSprite::SubstitutionSet{match->m_ColourSwaps};
    if (m_UseImageComponent) {
        engine::UiImage* image = GetObject().GetComponent<engine::UiImage>();
        m_Im = image;
        // A copy of its own, so the colours reach this image only.
        if (image && image->GetMaterial()) {
            // The clone is installed first and then read back, so m_Material is the one the image
            // draws with.
            image->SetMaterial(image->GetMaterial()->Clone());
            m_Material = image->GetMaterial();
        } else {
            // Drops a material kept from an earlier enable, so OnUpdate sends nothing.
            m_Material = nullptr;
            engine::Log::Error("'" + GetObject().Name() + "': no interface image with a material to recolour for theme " +
                               std::string(ThemeIdName(theme)) + "; left as it is");
        }
    } else {
        engine::SpriteRenderer* sr = GetObject().GetComponent<engine::SpriteRenderer>();
        m_Sr = sr;
        m_Material = sr ? sr->GetMaterial() : nullptr;
        if (!sr) {
            engine::Log::Error("'" + GetObject().Name() + "': no sprite renderer to recolour for theme " +
                               std::string(ThemeIdName(theme)) + "; left as it is");
        }
    }
}

void RecolourSpritePerTheme::OnUpdate()
{
    if (!m_Set || !m_Material) return;
    RecolourSprite::SetColors(*m_Set, *m_Material, m_Color1Array, m_Color2Array);
}
