/*
 * Puts a lamp on the floor beside the genie, hides the genie's picture and ties lamp and genie to
 * each other. OnInit does this set-up once the Genie component is found. When the talk starts
 * closing, OnDialogueStartClosing runs the genie's own closing step and then gives the input back
 * under the lamp's lock name. The remaining hooks just write a debug line.
 */
#include "hub/scenes/TTOH40Genie.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "items/genie/Genie.hpp"
#include "items/genie/GenieLamp.hpp"
#include "player/input/PlayerInput.hpp"

namespace {
// The lamp lies on the floor down and left of where the genie floats.
constexpr engine::Vec3 kLampOffset{-50.0f, -63.0f, 0.0f};
} // namespace

void TTOH40Genie::OnInit()
{
    engine::Log::Debug("OnInit");
    Genie* genie = GetObject().GetComponent<Genie>();
    if (!genie) {
        engine::Log::Error("genie scene: " + GetObject().Name() + " is not a genie; no lamp made");
        return;
    }
    if (engine::SceneObject* picture = genie->m_Picture) {
        engine::Vec3 scale = picture->LocalScale();
        // Negating x mirrors the picture and keeps its size: 1.0 becomes -1.0. A second run of
        // OnInit would turn it back.
        scale.x = -scale.x;
        picture->SetLocalScale(scale);
        if (auto* renderer = picture->GetComponent<engine::SpriteRenderer>()) renderer->SetEnabled(false);
    }
    engine::SceneObject* lampObject = engine::Templates::TryInstantiate(kLampTemplate, GetObject().Position() + kLampOffset, GetObject().Parent());
    GenieLamp* lamp = lampObject ? lampObject->GetComponent<GenieLamp>() : nullptr;
    if (!lamp) return;
    lamp->m_Genie = genie;
    genie->m_Lamp = lamp;
    if (engine::SceneObject* own = genie->m_LampObject) {
        own->SetParent(lampObject, true);
        own->SetSiblingIndex(0);
    }
}

void TTOH40Genie::OnInteract(const CharacterDialogue& /*dialogue*/) { engine::Log::Debug("OnInteract"); }

void TTOH40Genie::OnDialogueStartClosing(const CharacterDialogue& /*dialogue*/)
{
    engine::Log::Debug("TTOH40: OnDialogueStartClosing");
    if (Genie* genie = GetObject().GetComponent<Genie>()) genie->TTOH40GenieDialogueClose();
    // The lock is released by name, so whatever disables the input for the lamp must use this same
    // kLampLock.
    if (PlayerInput::instance) PlayerInput::instance->EnableInput(kLampLock);
}

void TTOH40Genie::AddLineEvents(const CharacterDialogue& /*rawDialogue*/, CharacterDialogue& /*dialogueInstance*/)
{
    engine::Log::Debug("AddLineEvents");
}

void TTOH40Genie::OnSetToNPCLocation(NPCLocation& /*location*/) { engine::Log::Debug("OnSetToNPCLocation"); }
