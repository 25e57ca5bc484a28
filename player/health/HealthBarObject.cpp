#include "player/health/HealthBarObject.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "foundation/links/StageLink.hpp"
#include "foundation/util/TimeScaleBypass.hpp"

namespace {
void BuildBar(engine::SceneObject& root, const engine::Value& values, bool player)
{
    root.SetTag(std::string(TimeScaleBypass::kUiTag));
    root.AddComponent<TimeScaleBypass>();
    HealthBar& bar = root.AddComponent<HealthBarObject>().Bar();
    bar.m_IsPlayer = values["m_IsPlayer"].AsBool(player);
    bar.m_PopOn = values["m_PopOn"].AsBool(!player);
    bar.m_HasDecorations = values["m_HasDecorations"].AsBool(!player);
    const std::string sprites = values["sprites"].AsString(HealthPipSprites::kPlayerFile);
    bar.m_Sprites = HealthPipSprites::Load(sprites);
    for (const engine::Value& set : values["m_BossSpriteSets"].Items()) {
        HealthBar::BOSS_SPRITE_SET s;
        for (const engine::Value& name : set.Items()) s.m_Sprites.push_back(name.AsString());
        bar.m_BossSpriteSets.push_back(std::move(s));
    }
}
} // namespace

void HealthBarObject::RegisterTemplates()
{
    engine::Templates::Register(std::string(kPlayerTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBar(root, v, true); });
    engine::Templates::Register(std::string(kBossTemplate),
                                [](engine::SceneObject& root, const engine::Value& v) { BuildBar(root, v, false); });
}

void HealthBarObject::OnAwake()
{
    m_Bypass = GetObject().GetComponent<TimeScaleBypass>();
    if (!m_Bypass) {
        engine::Log::Error("health bar '" + GetObject().Name() + "' has no time-scale bypass; it stops while frozen");
        return;
    }
    // Frozen: the bypass hands over real time x game speed once per rendered frame.
    m_Bypass->m_FreezeEventWithDeltaTime.Add([this](float seconds) { m_Bar.OnFixedUpdate(seconds); });
}

void HealthBarObject::OnFixedUpdate()
{
    m_Bar.OnFixedUpdate(static_cast<float>(engine::Time::FixedDeltaTime()));
}

void HealthBarObject::OnUpdate()
{
    IStageLink* stage = StageLink::Current();
    m_Bar.OnUpdate(static_cast<float>(engine::Time::UnscaledDeltaTime()), stage && stage->IsPaused());
}

void HealthBarObject::OnDestroy()
{
    m_Bypass = nullptr;
}

void HealthBarCanvas::OnAwake() { HealthBarLink::SetCurrent(this); }
void HealthBarCanvas::OnDestroy() { HealthBarLink::ClearCurrent(this); }
