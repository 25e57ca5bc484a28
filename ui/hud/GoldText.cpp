#include "ui/hud/GoldText.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "foundation/assets/ObjectPool.hpp"
#include "foundation/links/StageLink.hpp"

namespace {
constexpr float kTimerUnitSeconds = 0.016f;
constexpr float kHeightOverHero = 23.0f;
} // namespace

engine::Vec3 GoldText::GetTargetPos()
{
    const engine::Vec2 hero = StageLink::HeroPosition().value_or(engine::Vec2{});
    return {hero.x, hero.y + kHeightOverHero, 0.0f};
}

GoldText* GoldText::SpawnGoldText(int amount)
{
    for (GoldText* t : GoldTexts) {
        if (t->m_FloatTimer < kMergeWindow) {
            t->value += amount;
            t->m_ShouldUpdateText = true;
            t->m_FloatTimer = 0.0f;
            return t;
        }
    }
    engine::SceneObject* object = nullptr;
    ObjectPool* pool = ObjectPool::Instance();
    if (pool && pool->objNames.count(std::string(kPoolName) + "0")) object = pool->Create(kPoolName, 0, GetTargetPos());
    if (!object) {
        // No pooled texts yet: reuse one of our own that has finished, else make one.
        while (!s_Idle.empty() && !object) {
            if (GoldText* idle = s_Idle.back().Get()) object = &idle->GetObject();
            s_Idle.pop_back();
        }
        engine::World* w = engine::World::Current();
        if (!object && !w) return nullptr;
        if (!object) {
            object = &w->CreateObject(std::string(kPoolName));
            object->AddComponent<GoldText>().m_OwnObject = true;
        }
        object->SetPosition(GetTargetPos());
        object->SetActive(true);
    }
    GoldText* text = object->GetComponent<GoldText>();
    if (!text) text = &object->AddComponent<GoldText>();
    text->SetText(amount);
    return text;
}

void GoldText::SetText(int txt)
{
    value = txt;
    m_Shown = std::to_string(txt);
}

void GoldText::OnEnable()
{
    m_Shown.clear();
    m_BlinkBeforeDisappear = false;
    m_LifeTime = 80;
    m_Speed = 0.4f;
    m_HoverTimer = 18;
    Reposition = true;
    m_FloatTimer = 0.0f;
    value = 0;
    GetObject().SetLocalScale({1.0f, 1.0f, 1.0f});
    if (std::find(GoldTexts.begin(), GoldTexts.end(), this) == GoldTexts.end()) GoldTexts.push_back(this);
}

void GoldText::OnDisable()
{
    m_FloatTimer = 0.0f;
    std::erase(GoldTexts, this);
    if (m_OwnObject) s_Idle.emplace_back(this);
}

void GoldText::OnUpdate()
{
    IStageLink* stage = StageLink::Current();
    if (stage && stage->IsPaused()) return;
    const float units = static_cast<float>(engine::Time::DeltaTime()) / kTimerUnitSeconds;
    m_FloatTimer += units;
    if (m_FloatTimer < static_cast<float>(m_HoverTimer)) {
        if (Reposition) GetObject().SetPosition(GetTargetPos());
    } else {
        engine::Vec3 p = GetObject().Position();
        p.y += m_Speed * units;
        GetObject().SetPosition(p);
    }
    if (m_FloatTimer >= static_cast<float>(m_LifeTime)) GetObject().SetActive(false);
}

void GoldText::OnLateUpdate()
{
    if (!m_ShouldUpdateText) return;
    m_Shown = std::to_string(value);
    m_ShouldUpdateText = false;
}
