/*
 * Plays a list of bullet patterns one after another with a pause after each. Init supplies the
 * origin, pool, key and level handed to the patterns. Each fixed update either counts down a pause
 * or works on the current step, creating its pattern when needed and stepping it until done.
 */
#include "bosses/genie_superskeleton/shared/BulletMetaPattern.hpp"

#include "bosses/genie_superskeleton/shared/BulletPattern.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/World.hpp"

void BulletMetaPattern::Init(engine::Vec3 o, LocalPool* pool, std::string key, Level* l)
{
    origin = o;
    bulletPool = pool;
    bulletKey = std::move(key);
    level = l;
}

void BulletMetaPattern::OnFixedUpdate()
{
    if (m_Removed || isDone) return;
    const float dt = static_cast<float>(engine::Time::FixedDeltaTime());
    // With an update of 0.02 s, a pause of 0.05 takes three updates, and the next step begins on
    // the fourth.
    if (delaySeconds > 0.0f) {
        delaySeconds -= dt;
        return;
    }
    if (index >= steps.size()) {
        isDone = true;
        return;
    }
    const Step& step = steps[index];
    if (!curPattern) {
        engine::SceneObject* object = engine::Templates::TryInstantiate(step.pattern, origin);
        curPattern = object ? object->GetComponent<BulletPattern>() : nullptr;
        if (!curPattern) {
            // A pattern that cannot be made is passed over, with its pause.
            engine::Log::Error("bullet meta pattern '" + GetObject().Name() + "': pattern template \"" + step.pattern +
                               "\" cannot be made; skipped");
            if (object) engine::Destroy(object);
            delaySeconds = step.postDelay;
            ++index;
            return;
        }
        curPattern->pool = bulletPool;
        curPattern->key = bulletKey;
        curPattern->level = level;
        OnPatternStartEvent.Invoke();
        // A listener may have called Remove, which leaves curPattern null.
        if (m_Removed) return;
    }
    curPattern->Step(dt);
    if (!curPattern->IsDone()) return;
    delaySeconds = step.postDelay;
    ++index;
    RemoveCurrentPattern();
}

void BulletMetaPattern::RemoveCurrentPattern()
{
    if (!curPattern) return;
    // The member is cleared before the call, so a nested call finds nothing to remove.
    BulletPattern* pattern = curPattern;
    curPattern = nullptr;
    pattern->Remove();
}

void BulletMetaPattern::Remove()
{
    if (m_Removed) return;
    m_Removed = true;
    RemoveCurrentPattern();
    OnPatternStartEvent.Clear();
    bulletPool = nullptr;
    level = nullptr;
    engine::Destroy(&GetObject());
}
