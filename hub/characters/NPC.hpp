#pragma once
// The component every speaking character carries, in the hub and in runs: identity, facing and seat,
// its place in a room's character list and the "met" bits. The dialogue rotation and the talking
// flow come with the story's dialogue box.
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "foundation/assets/CharacterCatalogue.hpp"
#include "foundation/links/FamiliarTarget.hpp"

class Animated;
class Level;
class NPCBehaviour;
namespace engine {
class SpriteRenderer;
}

class NPC : public engine::Component, public IFamiliarTarget {
public:
    using CHARACTER_ID = CharacterCatalogue::CHARACTER_ID;
    using OnUpdateNPCsInLevel = engine::Event<Level&>;

    static constexpr std::string_view DISABLE_INPUT_KEY = "npc dialogue";
    static constexpr std::string_view kNpcsMetKey = "NPCS MET";
    static constexpr std::string_view kNpcsMetInGuildKey = "NPCS MET IN GUILD";
    static constexpr std::string_view kOldMetInGuildPrefix = "HAS MET NPC IN GUILD: ";
    static constexpr std::string_view kGuildLevelName = "lvl_overworld_guild";
    static constexpr std::string_view kIdleAnim = "idle";
    static constexpr std::string_view kWalkAnim = "walk";
    static constexpr std::string_view kSitIdleAnim = "sit idle";

    // Raised whenever a character joins or leaves a room's character list.
    static OnUpdateNPCsInLevel& OnUpdateNPCsInLevelEvent();
    // The character among a room's list entries (none for a gone or foreign entry).
    static NPC* FromEntry(const engine::Handle<engine::Component>& entry);

    CHARACTER_ID ID() const { return m_Id; }
    void SetID(CHARACTER_ID id) { m_Id = id; }

    // Links, set by the template.
    Animated* m_Animated = nullptr;
    engine::SpriteRenderer* m_SpriteRenderer = nullptr;
    // The sign of its x scale is the facing; the object itself when not set.
    engine::SceneObject* m_FlipPivot = nullptr;
    engine::Vec2 m_SeatOffset{};
    engine::Vec2 m_CentreOffset{};
    bool m_CustomAnimControl = false;
    bool m_SaveHasMetNPC = false;

    void Init(Level* level);
    void InitSitting(bool goingRight);
    void SetLevel(Level* level);
    Level* CurrentLevel() const { return m_CurrentLevel.Get(); }
    bool InGuild() const { return m_InGuild; }
    // Leaves the room's list and tells the listeners; the room stays the current one.
    void RemoveFromLevel();
    void RemoveSafely();

    // +1 facing right, -1 facing left.
    float Facing() const;
    void Flip(bool goingRight, bool flipInfoBubble);
    bool IsSitting() const { return m_IsSitting; }
    void SetSitting(bool value) { m_IsSitting = value; }
    bool IsTalking() const { return m_IsTalking; }
    void SetIsTalking(bool talking) { m_IsTalking = talking; }
    // Plays an animation unless other code owns them (not restarted when already playing).
    void PlayAnimation(std::string_view name);

    void SaveHasMetNPC() const;
    bool HasMetNPC() const;
    void SaveHasMetNPCInGuild() const;
    bool GetHasMetNPCInGuild() const;
    // The older per-character key, read only.
    static bool GetHasMetNPCInGuild(CHARACTER_ID id);

    // The first behaviour on the object, while it is active.
    NPCBehaviour* ActiveBehaviour() const;

    // IFamiliarTarget
    engine::Vec3 GetOffsetForFamiliar(int familiarType, int familiarFacing) const override;
    engine::SceneObject* FamiliarGetTransform() const override { return &GetObject(); }
    std::string FamiliarGetSortingLayerName() const override;
    int FamiliarGetSortingOrder() const override;
    int FamiliarGetFacing() const override { return Facing() >= 0.0f ? 1 : -1; }
    bool FamiliarCanTarget(bool isAttack) const override;

protected:
    void OnDestroy() override { RemoveFromLevel(); }

private:
    engine::SceneObject& FlipPivot() const { return m_FlipPivot ? *m_FlipPivot : GetObject(); }

    CHARACTER_ID m_Id = CHARACTER_ID::DELVAR;
    engine::Handle<Level> m_CurrentLevel;
    bool m_InGuild = false;
    bool m_IsSitting = false;
    bool m_IsTalking = false;
};
