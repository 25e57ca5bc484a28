/*
 * Builds a one-way door and decides when it lets the hero through. The root carries a trigger that
 * senses arrivals and departures, while a separate child does the blocking, so the blocker can be
 * switched off and the trigger still reports the exit that closes the door. Open and Close keep
 * the clip, the blocker and m_IsOpen in step; change them together.
 */
#include "stage/doors/TrapDoor.hpp"

#include "engine/core/Templates.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "levelgen/Level.hpp"
#include "stage/doors/TemplateAnimations.hpp"
#include "stage/portals/IPortalHero.hpp"

void TrapDoor::RegisterTemplate()
{
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value& v) {
        ReportMissingAnimations(kTemplateName, "trap door ", {kClose, kOpen});
        TrapDoor& door = root.AddComponent<TrapDoor>();
        root.AddComponent<engine::SpriteRenderer>();
        Animated& anim = root.AddComponent<Animated>();
        for (std::string_view n : {kClose, kOpen}) {
            Animated::ANIMATION& a = anim.AddAnimationFromLibrary("trap door " + std::string(n));
            a.name = std::string(n);
            a.loop = false;
        }
        door.m_Anim = &anim;
        engine::BoxCollider& trigger = root.AddComponent<engine::BoxCollider>();
        trigger.SetSize({32.0f, 40.0f});
        trigger.SetTrigger(true);
        engine::SceneObject& blocker = root.CreateChild("blocker");
        blocker.AddComponent<engine::BoxCollider>().SetSize({8.0f, 32.0f});
        door.m_Collider = &blocker;
        // The locked side is authored; by default the door lets the hero through from its left.
        door.m_LockedSidePoint = engine::Vec3{v["lockedSideX"].AsFloat(16.0f), 0.0f, 0.0f};
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([&door](const ObjectImporter::INIT_DATA& data) { door.Init(data); });
    });
}

void TrapDoor::Open()
{
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kOpen, true);
    if (engine::SceneObject* blocker = m_Collider.Get()) blocker->SetActive(false);
    m_IsOpen = true;
}

void TrapDoor::Close()
{
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation(kClose, true);
    if (engine::SceneObject* blocker = m_Collider.Get()) blocker->SetActive(true);
    m_IsOpen = false;
}

void TrapDoor::ContactEnter(engine::Collider& /*other*/)
{
    if (m_IsOpen) return;
    const IPortalHero* hero = IPortalHero::OfStageHero();
    const engine::SceneObject* blocker = m_Collider.Get();
    if (!hero || !blocker) return;
    const float bx = blocker->Position().x;
    // Both sides are measured from the blocker's x, and the door opens only when their signs
    // differ. With the default point, an unscaled door and its blocker at x 100 give a locked side
    // of 16; a hero at 90 gives -10 and opens it, one at 112 gives 12 and finds it shut.
    const float lockedSide = GetObject().TransformPoint(m_LockedSidePoint).x - bx;
    const float heroSide = hero->HeroPosition().x - bx;
    if ((lockedSide > 0.0f) != (heroSide > 0.0f)) Open();
}

void TrapDoor::ContactExit(engine::Collider& /*other*/)
{
    if (m_IsOpen && !m_ShouldStayOpen) Close();
}

void TrapDoor::OpenTrapDoorsInLevel(Level& level)
{
    for (TrapDoor* door : level.GetObject().GetComponentsInChildren<TrapDoor>(true)) {
        if (!door->m_IsOpen) door->Open();
        // A door already open skips the clip but still gets the flag, since without it the next
        // ContactExit would close the door.
        door->m_ShouldStayOpen = true;
    }
}
