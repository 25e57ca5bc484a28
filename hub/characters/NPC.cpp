#include "hub/characters/NPC.hpp"

#include <algorithm>

#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPCBehaviour.hpp"
#include "levelgen/Level.hpp"
#include "save/SaveManager.hpp"

NPC::OnUpdateNPCsInLevel& NPC::OnUpdateNPCsInLevelEvent()
{
    static OnUpdateNPCsInLevel event;
    return event;
}

NPC* NPC::FromEntry(const engine::Handle<engine::Component>& entry) { return dynamic_cast<NPC*>(entry.Get()); }

void NPC::Init(Level* level)
{
    SetLevel(level);
    if (GetObject().LocalScale().x < 0.0f) {
        // Placed mirrored: the pivot carries the facing instead.
        GetObject().SetLocalScale(engine::Vec3{1.0f, 1.0f, 1.0f});
        Flip(false, false);
    }
    if (NPCBehaviour* behaviour = ActiveBehaviour()) behaviour->OnInit();
}

void NPC::InitSitting(bool goingRight)
{
    if (m_Animated) m_Animated->PlayAnimation(kSitIdleAnim);
    Flip(goingRight, false);
    const engine::Vec3 p = GetObject().Position();
    GetObject().SetPosition(engine::Vec3{p.x + m_SeatOffset.x * Facing(), p.y + m_SeatOffset.y, p.z});
    SetSitting(true);
}

void NPC::SetLevel(Level* level)
{
    if (Level* old = m_CurrentLevel.Get()) {
        auto& list = old->m_NPCsInLevel;
        list.erase(std::remove(list.begin(), list.end(), engine::Handle<engine::Component>(this)), list.end());
    }
    m_CurrentLevel = level;
    if (!level) return;
    m_InGuild = level->LevelName() == kGuildLevelName;
    level->m_NPCsInLevel.emplace_back(this);
    OnUpdateNPCsInLevelEvent().Invoke(*level);
}

void NPC::RemoveFromLevel()
{
    Level* level = m_CurrentLevel.Get();
    if (!level) return;
    auto& list = level->m_NPCsInLevel;
    list.erase(std::remove(list.begin(), list.end(), engine::Handle<engine::Component>(this)), list.end());
    OnUpdateNPCsInLevelEvent().Invoke(*level);
}

void NPC::RemoveSafely()
{
    RemoveFromLevel();
    engine::Destroy(&GetObject());
}

float NPC::Facing() const { return FlipPivot().LocalScale().x >= 0.0f ? 1.0f : -1.0f; }

void NPC::Flip(bool goingRight, bool /*flipInfoBubble*/)
{
    FlipPivot().SetLocalScale(engine::Vec3{goingRight ? 1.0f : -1.0f, 1.0f, 1.0f});
}

void NPC::PlayAnimation(std::string_view name)
{
    if (m_Animated && !m_CustomAnimControl) m_Animated->PlayAnimation(name);
}

void NPC::SaveHasMetNPC() const { SaveManager::SetBitValue(kNpcsMetKey, static_cast<int>(m_Id), true); }
bool NPC::HasMetNPC() const { return SaveManager::GetBitValue(kNpcsMetKey, static_cast<int>(m_Id)); }
void NPC::SaveHasMetNPCInGuild() const { SaveManager::SetBitValue(kNpcsMetInGuildKey, static_cast<int>(m_Id), true); }
bool NPC::GetHasMetNPCInGuild() const { return SaveManager::GetBitValue(kNpcsMetInGuildKey, static_cast<int>(m_Id)); }

bool NPC::GetHasMetNPCInGuild(CHARACTER_ID id)
{
    return SaveManager::GetInt(std::string(kOldMetInGuildPrefix) + std::string(CharacterCatalogue::CharacterIdName(id))) == 1;
}

NPCBehaviour* NPC::ActiveBehaviour() const
{
    NPCBehaviour* behaviour = GetObject().GetComponent<NPCBehaviour>();
    return behaviour && behaviour->IsActive() ? behaviour : nullptr;
}

engine::Vec3 NPC::GetOffsetForFamiliar(int /*familiarType*/, int /*familiarFacing*/) const
{
    return engine::Vec3{m_CentreOffset.x * (Facing() >= 0.0f ? 1.0f : -1.0f), m_CentreOffset.y, 0.0f};
}

std::string NPC::FamiliarGetSortingLayerName() const
{
    return m_SpriteRenderer ? m_SpriteRenderer->SortingLayerName() : std::string("Default");
}

int NPC::FamiliarGetSortingOrder() const { return m_SpriteRenderer ? m_SpriteRenderer->SortingOrder() : 0; }

bool NPC::FamiliarCanTarget(bool /*isAttack*/) const
{
    return GetObject().ActiveInHierarchy() && m_SpriteRenderer && m_SpriteRenderer->IsEnabled();
}
