/*
 * Links a prompt object in a level to the canvas's prompt. A template per type adds the component
 * and leaves Init to run on the importer's event; from then on each fixed step asks the canvas to
 * show its prompt while the hero's level is this one, and the dig and jump events report the
 * taught action back.
 */
#include "player/TutorialPromptObject.hpp"

#include "engine/core/Templates.hpp"
#include "levelgen/Level.hpp"
#include "player/TutorialPromptLink.hpp"
#include "player/hero/sensing/GroundDetection.hpp"
#include "player/hero/Player.hpp"
#include "stage/StageController.hpp"

namespace TutorialPromptLink {
Hooks& Get()
{
    // Built on the first call, so the hooks exist whichever side asks for them first.
    static Hooks hooks;
    return hooks;
}
} // namespace TutorialPromptLink

void TutorialPromptObject::RegisterTemplates()
{
    const std::pair<std::string_view, TYPE> kinds[] = {{kRunTemplate, TYPE::RUN}, {kDigTemplate, TYPE::DIG}, {kJumpTemplate, TYPE::JUMP}};
    for (const auto& [name, type] : kinds) {
        // The type is copied into the factory because the table it comes from is gone when a
        // template is built.
        engine::Templates::Register(std::string(name), [type = type](engine::SceneObject& root, const engine::Value&) {
            auto& prompt = root.AddComponent<TutorialPromptObject>();
            prompt.m_Type = type;
            ObjectImporter& importer = root.AddComponent<ObjectImporter>();
            importer.m_InitEvent.Add([&prompt](const ObjectImporter::INIT_DATA& data) { prompt.Init(data); });
        });
    }
}

void TutorialPromptObject::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // The level holds a plain pointer to this object.
    if (m_Level) m_Level->m_TutorialObject = &GetObject();
}

void TutorialPromptObject::OnEnable()
{
    // RUN listens to nothing.
    if (m_Type == TYPE::DIG) m_DigHook = engine::ScopedEventHandler<>(Player::OnDigEvent, [this] { OnPlayerDigDown(); });
    if (m_Type == TYPE::JUMP) m_JumpHook = engine::ScopedEventHandler<>(Player::OnJumpEvent, [this] { OnPlayerJump(); });
}

void TutorialPromptObject::OnDisable()
{
    // Assigning an empty handler drops the old one and with it the subscription.
    m_DigHook = {};
    m_JumpHook = {};
}

bool TutorialPromptObject::InOwnLevel() const
{
    const StageController* stage = StageController::Instance();
    return stage && m_Level && stage->m_CurrentLevel == m_Level;
}

void TutorialPromptObject::OnFixedUpdate()
{
    TutorialPromptLink::Hooks& prompt = TutorialPromptLink::Get();
    if (InOwnLevel() && !prompt.isPromptActive()) prompt.activatePrompt();
}

bool TutorialPromptObject::ActivateCondition() const
{
    if (m_Type != TYPE::DIG && m_Type != TYPE::JUMP) return false;
    const Player* hero = StageController::CurrentHero();
    if (!hero || hero->IsDead() || !m_Level) return false;
    const GroundDetection* ground = hero->Ground();
    if (!ground || !ground->m_Grounded) return false;
    const engine::Vec2 heroPos = hero->GetObject().Position2D();
    if (heroPos.y >= GetObject().Position().y) return false;
    if (heroPos.x <= kMinHeroX) return false;
    const float depth = heroPos.y - m_Level->GetObject().Position().y;
    // Depth is negative below the level's origin. With the level at y 1000, a hero at 640 gives
    // -360 and passes for both types; at 620 the -380 passes for JUMP but not for DIG.
    return depth > (m_Type == TYPE::DIG ? kDigDepth : kJumpDepth);
}

void TutorialPromptObject::OnPlayerDigDown()
{
    if (m_Type == TYPE::DIG && InOwnLevel()) TutorialPromptLink::Get().onAction();
}

void TutorialPromptObject::OnPlayerJump()
{
    if (m_Type == TYPE::JUMP && InOwnLevel()) TutorialPromptLink::Get().onAction();
}
