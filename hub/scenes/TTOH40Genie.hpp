#pragma once
// The genie in the guild's disarray: hidden in a lamp on the floor until the hero lets it out, gone
// again in a puff when its talk closes.
#include <string_view>

#include "hub/characters/NPCBehaviour.hpp"

class TTOH40Genie : public NPCBehaviour {
public:
    static constexpr std::string_view kLampTemplate = "genie_lamp_intro";
    static constexpr std::string_view kLampLock = "genie lamp";

    void OnInit() override;
    void OnInteract(const CharacterDialogue& dialogue) override;
    void OnDialogueStartClosing(const CharacterDialogue& dialogue) override;
    void AddLineEvents(const CharacterDialogue& rawDialogue, CharacterDialogue& dialogueInstance) override;
    void OnSetToNPCLocation(NPCLocation& location) override;
};
