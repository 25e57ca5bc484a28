/*
 * Builds the lamp with its strike prompt, trigger box and a sleeping genie as a child, then wakes
 * that genie when the lamp is used. The prompt bubble and the Destructible hit both end in OnHit,
 * which picks the genie's item list from the quest state and hands over to GenieAppears. That step
 * swaps the lamp pictures and starts the rise; in a run it opens the shop, while in stage 0 it
 * locks input instead.
 */
#include "items/genie/GenieLamp.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CircleCollider.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/assets/SpriteLibrary.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "enemies/framework/Destructible.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLinks.hpp"
#include "stage/StageController.hpp"
#include "stage/links/StageFlowLinks.hpp"

namespace {
// Height of the genie over the lamp's root. The genie's own lamp picture subtracts it again to
// land back on the lamp.
constexpr float kGenieAbove = 24.0f;
constexpr float kBubbleAbove = 20.0f;

void Sound(std::string_view clip, float volume, float pitch = 1.0f)
{
    SoundManager::Play(clip, volume, false, 8, false, pitch);
}

engine::SpriteRenderer& Picture(engine::SceneObject& o, std::string_view sprite, int w, int h, std::string_view layer)
{
    engine::PlaceholderDesc desc;
    desc.width = w;
    desc.height = h;
    auto& rend = o.AddComponent<engine::SpriteRenderer>();
    rend.SetSprite(engine::SpriteLibrary::Get(sprite, desc));
    rend.SetSortingLayerName(layer);
    return rend;
}
} // namespace

void GenieLamp::RegisterTemplate()
{
    // The lamp's builder instantiates the genie template, so that one is registered along with it.
    Genie::RegisterTemplate();
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        auto& lamp = root.AddComponent<GenieLamp>();
        engine::SceneObject& picture = root.CreateChild("lamp");
        Picture(picture, "items/genie_lamp", 20, 12, "Default");
        picture.SetLocalPosition(engine::Vec3{0.0f, 6.0f, 0.0f});
        lamp.m_LampObject = &picture;
        engine::SceneObject& bubble = root.CreateChild("info bubble");
        bubble.SetLocalPosition(engine::Vec3{0.0f, kBubbleAbove, 0.0f});
        lamp.m_InfoBubble = &bubble;
        auto& collider = root.AddComponent<engine::BoxCollider>();
        collider.SetSize({20.0f, 14.0f});
        collider.SetTrigger(true);
        GenieLamp* self = &lamp;
        // The interface may hold the bubble's callback longer than the lamp lives, so it gets a
        // handle that yields null once the lamp is gone. The hit and init events sit on components
        // of the same object and can use the plain pointer.
        engine::Handle<GenieLamp> handle(self);
        lamp.m_HasBubble = GenieLinks::Get().buildPromptBubble(bubble, [handle] {
            if (GenieLamp* me = handle.Get()) me->OnHit();
        });
        if (!lamp.m_HasBubble) Picture(bubble, "ui/info_bubble_strike", 10, 10, "Effects");
        root.AddComponent<Destructible>().m_OnHitEvent.Add([self](const Destructible::HitData&) { self->OnHit(); });
        // Without a genie the lamp is still built and m_Genie stays null, which is why OnInit,
        // OnHit and GenieAppears each check it.
        engine::SceneObject* genieObject = engine::Templates::TryInstantiate(Genie::kTemplateName, {}, &root);
        if (genieObject) {
            genieObject->SetLocalPosition(engine::Vec3{0.0f, kGenieAbove, 0.0f});
            lamp.m_Genie = genieObject->GetComponent<Genie>();
            lamp.m_Genie->m_Lamp = self;
            engine::SceneObject& genieLamp = genieObject->CreateChild("genie lamp picture");
            Picture(genieLamp, "items/genie_lamp_open", 20, 12, "Default");
            // Local to the genie this is 6 - 24 = -18; with the genie 24 up, the open lamp sits 6
            // above the root, exactly where the closed one is drawn.
            genieLamp.SetLocalPosition(engine::Vec3{0.0f, 6.0f - kGenieAbove, 0.0f});
            genieLamp.SetActive(false);
            lamp.m_Genie->m_LampObject = &genieLamp;
            // An inactive genie object is the "still in the lamp" state that OnHit tests.
            genieObject->SetActive(false);
        }
        auto& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([self](const ObjectImporter::INIT_DATA& data) { self->OnInit(data); });
    });
}

void GenieLamp::OnInit(const ObjectImporter::INIT_DATA& data)
{
    if (m_Genie) GenieLinks::Get().initCharacter(*m_Genie, data.level);
}

void GenieLamp::OnStart()
{
    if (StageController::Stage == 0) return;
    if (m_LampObject) {
        if (auto* sprite = m_LampObject->GetComponent<engine::SpriteRenderer>()) sprite->SetSortingLayerName("Solid");
    }
}

void GenieLamp::SetPromptOn(bool on)
{
    m_PromptOn = on;
    if (!m_InfoBubble) return;
    // A bubble made by the interface is switched through its own hook; only the plain fallback
    // picture is toggled as an object.
    if (m_HasBubble) {
        GenieLinks::Get().setPromptBubbleEnabled(*m_InfoBubble, on);
    } else {
        m_InfoBubble->SetActive(on);
    }
}

void GenieLamp::ShowLampPicture(bool on)
{
    if (!m_LampObject) return;
    // Only the sprite is switched off; the lamp object itself stays active.
    if (auto* sprite = m_LampObject->GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(on);
}

void GenieLamp::OnHit()
{
    // A genie already out of its lamp is not called again.
    if (!m_PromptOn || (m_Genie && m_Genie->GetObject().ActiveSelf())) return;
    const bool hub = StageController::Stage == 0;
    // In the hub the prompt goes at once. In a run it stays on, and the active genie is what stops
    // a second strike from opening the shop again.
    if (hub) SetPromptOn(false);
    if (m_Genie) {
        GenieLinks::Hooks& links = GenieLinks::Get();
        const std::string quest(Genie::kFinalQuest);
        // Completion is tested before the stage. A quest that is not complete and has a stage
        // other than 0, including the -1 of an unknown quest, leaves the genie's usual list in
        // place.
        if (links.questComplete(quest)) {
            m_Genie->OverrideListForReplay();
        } else if (links.questStage(quest) == 0) {
            m_Genie->OverrideListForFinalMission();
        }
    }
    Sound("sandtile_break", 0.3f);
    Sound("platter opening", 0.6f, 1.4f);
    GenieAppears();
}

void GenieLamp::GenieAppears()
{
    if (!m_Genie) {
        engine::Log::Error("genie lamp: no genie in the lamp");
        return;
    }
    // Activated before AppearFromLamp is called; from here on OnHit returns early.
    m_Genie->GetObject().SetActive(true);
    ShowLampPicture(false);
    m_Genie->AppearFromLamp();
    // The shop's prompt goes; the lamp's stays until a wish is taken.
    m_Genie->SetShopPromptOn(false);
    if (StageController::Stage == 0) {
        StageFlowLinks::LevelHooks().lockInput("npc dialogue");
        // Stage 0 ends here, so the hub neither opens the shop nor records the encounter in a run.
        return;
    }
    m_Genie->OpenShop();
    GenieLinks::Hooks& links = GenieLinks::Get();
    if (!links.fact("THE_TALE_OF_VEDUZEV", "ENCOUNTERED_GENIE_IN_RUN")) links.setFact("THE_TALE_OF_VEDUZEV", "ENCOUNTERED_GENIE_IN_RUN");
}
