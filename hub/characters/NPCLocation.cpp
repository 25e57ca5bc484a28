/*
 * Puts a character at an authored place. SetNPCToLocation moves it, seats or turns it, sets its
 * dialogue side and drawing order, starts the forced animation and last tells the active
 * behaviour. GetPosition supplies the spot, so a walking location places its character at the
 * start of the path.
 */
#include "hub/characters/NPCLocation.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/SortingLayers.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "foundation/anim/Animated.hpp"
#include "hub/characters/NPC.hpp"
#include "hub/characters/NPCBehaviour.hpp"

void NPCLocation::OnStart()
{
    // The editor's preview of the character is never shown in play.
    for (const auto& child : GetObject().Children()) {
        if (child && child->Name() == kPreviewChild) child->SetActive(false);
    }
}

engine::Vec3 NPCLocation::GetPosition() const
{
    // An empty anchor list, or a first anchor whose handle no longer resolves, falls back to the
    // location's own position.
    if (walkAnchors && !walkAnchors->empty()) {
        if (engine::SceneObject* first = walkAnchors->front().Get()) return first->Position();
    }
    return GetObject().Position();
}

void NPCLocation::SetNPCToLocation(NPC& npc, std::optional<engine::Vec2> offset)
{
    engine::Vec3 p = GetPosition();
    if (offset) {
        p.x += offset->x;
        p.y += offset->y;
    }
    npc.GetObject().SetPosition(p);
    if (sitting) {
        npc.InitSitting(goingRight);
    } else {
        npc.Flip(goingRight, false);
    }
    npc.DialogueAtTopOfScreenControl = dialogueAtTopOfScreen;
    if (npc.m_SpriteRenderer) {
        SetSortingLayerName(*npc.m_SpriteRenderer);
        SetSortingOrder(*npc.m_SpriteRenderer);
    }
    // Comes after the seating step, so the forced animation replaces one that seating may have
    // started.
    if (forcedAnimName && npc.m_Animated) npc.m_Animated->PlayAnimation(*forcedAnimName, true);
    // Called last, so the behaviour sees the finished placement and can still change it.
    if (NPCBehaviour* behaviour = npc.ActiveBehaviour()) behaviour->OnSetToNPCLocation(*this);
}

void NPCLocation::SetSortingLayerName(engine::SpriteRenderer& renderer) const
{
    if (sortingLayerName && *sortingLayerName != kDefaultSortingLayer) {
        if (engine::SortingLayers::Has(*sortingLayerName)) {
            renderer.SetSortingLayerName(*sortingLayerName);
            return;
        }
        engine::Log::Error("character location '" + GetObject().Name() + "': no sorting layer \"" + *sortingLayerName +
                           "\"; the character is drawn on \"Default\"");
    }
    renderer.SetSortingLayerName(kDefaultSortingLayer);
}

void NPCLocation::SetSortingOrder(engine::SpriteRenderer& renderer) const
{
    // An unset order means -550, not 0.
    renderer.SetSortingOrder(sortingOrder.value_or(kDefaultSortingOrder));
}
