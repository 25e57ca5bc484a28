/*
 * Moves a fixed row of trail sprites along a hoop's recent positions and fades a flash sprite. The
 * sprites keep their order and opacity; the samples slide through them instead, oldest first. Tick
 * takes the samples and runs down the delays that EnableTrail, DisableTrail and Flash arm, so a
 * requested trail appears and a flash fades only while Tick is being called.
 */
#include "minigames/volleyball/VolleyballHoopVFX.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"

void VolleyballHoopVFX::OnEnable()
{
    // The guard keeps a second enable from building a second set, and the count test comes before
    // the division by hoopTrailCount below.
    if (m_Made || hoopTrailCount <= 0 || !engine::Templates::Has(hoopTrailPrefab)) return;
    m_Made = true;
    const engine::Vec3 at = GetObject().Position();
    for (int k = 0; k < hoopTrailCount; ++k) {
        engine::SceneObject* object = engine::Templates::TryInstantiate(hoopTrailPrefab, at, nullptr);
        if (!object) break;
        // The newest sample gets the most opaque sprite.
        if (auto* sprite = object->GetComponent<engine::SpriteRenderer>()) {
            engine::Color c = sprite->GetColor();
            c.a = static_cast<float>(k + 1) / static_cast<float>(hoopTrailCount);
            sprite->SetColor(c);
        }
        object->SetActive(false);
        hoopTrail.emplace_back(object);
    }
}

void VolleyballHoopVFX::OnDestroy()
{
    for (engine::Handle<engine::SceneObject>& t : hoopTrail) {
        if (engine::SceneObject* o = t.Get()) engine::Destroy(o);
    }
    hoopTrail.clear();
}

void VolleyballHoopVFX::AddPosition(engine::Vec3 position)
{
    hoopTrailPositions.push_back(position);
    // One push adds one sample, so dropping the front is enough to stay within the sprite count
    // and keeps the newest sample last.
    if (hoopTrailPositions.size() > hoopTrail.size()) hoopTrailPositions.erase(hoopTrailPositions.begin());
    UpdatePositions();
}

void VolleyballHoopVFX::UpdatePositions()
{
    for (size_t k = 0; k < hoopTrailPositions.size() && k < hoopTrail.size(); ++k) {
        if (engine::SceneObject* o = hoopTrail[k].Get()) o->SetPosition(hoopTrailPositions[k]);
    }
}

void VolleyballHoopVFX::ResetPositions()
{
    engine::Log::Info("ResetPositions");
    const engine::Vec3 here = GetObject().Position();
    // Overwriting the samples gathers the trail on its owner, so the next showing does not start
    // with sprites left at an old place.
    for (engine::Vec3& p : hoopTrailPositions) p = here;
    UpdatePositions();
}

void VolleyballHoopVFX::ShowTrail(bool shown)
{
    m_Shown = shown;
    for (engine::Handle<engine::SceneObject>& t : hoopTrail) {
        if (engine::SceneObject* o = t.Get()) o->SetActive(shown);
    }
}

void VolleyballHoopVFX::EnableTrail()
{
    ResetPositions();
    // A negative delay means not running; clearing the opposite one lets the latest call win.
    m_DisableDelay = -1.0f;
    m_EnableDelay = kSwitchDelay;
}

void VolleyballHoopVFX::DisableTrail()
{
    ShowTrail(false);
    m_EnableDelay = -1.0f;
    m_DisableDelay = kSwitchDelay;
}

void VolleyballHoopVFX::Flash()
{
    if (engine::SpriteRenderer* sprite = flashSprite.Get()) {
        engine::Color c = sprite->GetColor();
        c.a = 1.0f;
        sprite->SetColor(c);
    }
    if (Animated* fire = fireParticles.Get()) {
        if (fire->HasAnimation("fire")) fire->PlayAnimation("fire", true);
    }
    flashDisappear = false;
    m_FlashHold = kFlashHold;
}

void VolleyballHoopVFX::Tick(float dt, engine::Vec3 hoopPosition)
{
    hoopTrailTimer += dt;
    if (hoopTrailTimer > hoopTrailTimeDist) {
        hoopTrailTimer = 0.0f;
        AddPosition(hoopPosition);
    }
    if (m_EnableDelay >= 0.0f) {
        m_EnableDelay -= dt;
        if (m_EnableDelay < 0.0f) ShowTrail(true);
    }
    if (m_DisableDelay >= 0.0f) {
        m_DisableDelay -= dt;
        if (m_DisableDelay < 0.0f) ResetPositions();
    }
    if (m_FlashHold >= 0.0f) {
        m_FlashHold -= dt;
        if (m_FlashHold < 0.0f) flashDisappear = true;
    }
    engine::SpriteRenderer* sprite = flashSprite.Get();
    if (!sprite || !flashDisappear) return;
    engine::Color c = sprite->GetColor();
    if (c.a > kFlashGone) {
        // The fade takes a share of what is left: at 1/60 s alpha goes 1, 0.47, 0.22, 0.10, 0.05,
        // then 0. The cap stops a frame longer than 1/32 s from driving it negative.
        c.a -= c.a * std::min(1.0f, kFlashFadeRate * dt);
    } else {
        c.a = 0.0f;
        flashDisappear = false;
    }
    sprite->SetColor(c);
}
