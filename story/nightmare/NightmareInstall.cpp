/*
 * Connects the nightmare mode to the rest of the game: one function registers the object templates
 * that the mode creates by name, the other fills the hooks through which the stage, the tunnel,
 * the end of a run and the hero reach it. The hooks hold small lambdas that forward to the
 * nightmare classes. InstallLinks assigns each hook outright, replacing whatever it held before.
 */
#include "story/nightmare/NightmareInstall.hpp"

#include <string>

#include "engine/assets/SpriteLibrary.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "player/hero/Player.hpp"
#include "player/hero/links/HeroChestLinks.hpp"
#include "stage/RunCompletion.hpp"
#include "stage/flow/TunnelLinks.hpp"
#include "stage/links/StageFlowLinks.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "story/nightmare/NightmareUI.hpp"
#include "story/nightmare/ZirovemareFilter.hpp"
#include "story/nightmare/ZirovemareLostItem.hpp"
#include "story/nightmare/ZirovemareUnlockPopup.hpp"

namespace {
// The filter's embers: small, long-lived, pushed up by their bodies and rising on their own.
constexpr int kFilterEmberLifeSteps = 150;

// Variant v is registered as the pool name followed by its number, with square placeholder art v +
// 1 across, so variant 1 measures 2 and variant 2 measures 3.
void RegisterFilterEmbers()
{
    for (int v = 1; v <= ZirovemareFilter::kEmberVariants; ++v) {
        const std::string name = std::string(ZirovemareFilter::kEmberPool) + " " + std::to_string(v);
        // Captured by value, since the loop's variables are gone by the time a template is
        // instantiated.
        engine::Templates::Register(name, [name, v](engine::SceneObject& root, const engine::Value&) {
            engine::PlaceholderDesc art;
            art.width = art.height = 1 + v;
            root.AddComponent<engine::SpriteRenderer>().SetSprite(engine::SpriteLibrary::Get("effects/" + name, art));
            auto& body = root.AddComponent<engine::Rigidbody>();
            // Without gravity an ember keeps the upward velocity that SpawnEmber gives it.
            body.SetGravityScale(0.0f);
            root.AddComponent<ZirovemareEmberParticle>().m_LifeSteps = kFilterEmberLifeSteps;
        });
    }
}
} // namespace

namespace NightmareInstall {

void RegisterTemplates()
{
    RegisterFilterEmbers();
    ZirovemareLostItemTemplates::RegisterTemplates();
    NightmareUITemplates::RegisterTemplates();
}

void InstallLinks()
{
    // Passing false picks the look by the stage's theme, not the black zirove look.
    StageFlowLinks::LevelHooks().initialiseNightmareFilter = [] { ZirovemareFilter::Initialise(false); };
    StageFlowLinks::LevelHooks().nightmarePanelOpen = [] { return NightmareUI::IsOpen(); };
    TunnelLinks::Get().fadeOutNightmareFilter = [] { ZirovemareFilter::SetFadeoutPhase(); };
    RunCompletion::EndLinks().fadeOutNightmareFilter = [] { ZirovemareFilter::SetFadeoutPhase(); };
    ZirovemareUnlockPopupInstall::InstallLinks();
    // An object without the lost item component is left as it is.
    HeroChestLinks::Current().initLostItem = [](Player& hero, engine::SceneObject& lost, std::string_view id) {
        if (auto* item = lost.GetComponent<ZirovemareLostItem>()) item->Init(hero, id);
    };
}

} // namespace NightmareInstall
