/*
 * Brings a hub character down from his sign in a jump and picks what he says to the hero.
 * AdvanceJump is called step by step until it returns true; by then he has landed and his talk
 * bubble is switched on. The bubble's button leads to OnInteract, which takes the hero's input
 * away, has ChooseDialogue fill m_Chosen from the save, and shows the result in the dialogue box.
 */
#include "hub/characters/NPC_BlackZirove.hpp"

#include <algorithm>

#include "foundation/anim/Animated.hpp"
#include "foundation/camera/CameraController.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "player/hero/Player.hpp"
#include "save/DifficultySettings.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "story/dialogue/DialogueBox.hpp"
#include "ui/popups/InfoBubble.hpp"

namespace {
constexpr float kJumpStartX = 2.0f, kJumpSlowX = 0.125f;
constexpr float kJumpStartY = 2.0f, kJumpFallY = 2.5f, kJumpMaxFallY = -6.0f;
constexpr std::string_view kLevelPlaceholder = "X";
constexpr std::string_view kLevelLineTemplate = "BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_X_LINE_1";
constexpr std::string_view kFirstLevelLine = "Dialogues/BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_1_LINE_1";
} // namespace

// The speeds come straight from the frame number, so it should count up from 0 without gaps. He
// moves right by 2 units at frame 0 and not at all from frame 16; he rises until frame 5, where 2
// - 5 / 2.5 is 0, and falls by 6 a step from frame 20.
bool NPC_BlackZirove::AdvanceJump(int jumpFrame)
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 at = self.LocalPosition();
    at.x += std::max(kJumpStartX - static_cast<float>(jumpFrame) * kJumpSlowX, 0.0f);
    at.y += std::max(kJumpStartY - static_cast<float>(jumpFrame) / kJumpFallY, kJumpMaxFallY);
    self.SetLocalPosition(at);
    if (at.y > kLandingY) return false;
    LandAfterIntroAnim();
    return true;
}

void NPC_BlackZirove::LandAfterIntroAnim()
{
    engine::SceneObject& self = GetObject();
    engine::Vec3 at = self.LocalPosition();
    // The last step can carry him almost 6 units below the floor, so the height is set outright
    // while x stays.
    at.y = kLandingY;
    self.SetLocalPosition(at);
    m_Landed = true;
    if (Animated* anim = m_Anim.Get()) anim->PlayAnimation("entrance_landing", true);
    if (CameraController* camera = CameraController::Instance()) camera->ScreenShake(0.0f, 4.0f, 1.3f, 0.82f, 1.0f, false, true);
    SoundManager::Play("player_land_slam", 0.8f);
    if (InfoBubble* bubble = m_InfoBubble.Get()) bubble->m_BubbleEnabled = true;
}

// The pointer returned leads into m_Chosen, so it holds until the next call.
const CharacterDialogue* NPC_BlackZirove::ChooseDialogue()
{
    m_Chosen.reset();
    // A leaderboard run offers nothing and touches no save.
    if (GameSessionController::GameMode() == GameSessionController::GAME_MODE::LEADERBOARD_RUN) {
        m_Chosen = m_NightmareNotAvailable;
        return m_Chosen ? &*m_Chosen : nullptr;
    }
    if (SaveManager::GetInt(BLACK_ZIROVE_FIRST_TIME_INTRO) == 0) {
        if (m_NightmareIntroFirstTime) {
            // A copy is extended, so the added line does not pile up in the authored dialogue.
            m_Chosen = *m_NightmareIntroFirstTime;
            const CharacterDialogue::NAV_INFO nav =
                m_Chosen->m_Lines.empty() ? CharacterDialogue::NAV_INFO::OK : m_Chosen->m_Lines.front().navInfo;
            m_Chosen->m_Lines.emplace_back(std::string(kFirstLevelLine), CharacterCatalogue::CHARACTER_ID::BLACK_ZIROVE, false, nav);
        }
        SaveManager::SetInt(BLACK_ZIROVE_FIRST_TIME_INTRO, 1);
    } else if (SaveManager::GetInt(kAllCompleteKey) != 1) {
        if (m_NightmareIntro) {
            m_Chosen = *m_NightmareIntro;
            // With level 3 unlocked this gives BLACK_ZIROVE_NIGHTMARE_MODE_LEVEL_3_LINE_1; the ID
            // takes it bare, the text with its folder in front.
            std::string first(kLevelLineTemplate);
            first.replace(first.find(kLevelPlaceholder), kLevelPlaceholder.size(),
                          std::to_string(DifficultySettings::GetZirovemareLevelUnlocked()));
            m_Chosen->m_FirstLineID = first;
            if (!m_Chosen->m_Lines.empty()) m_Chosen->m_Lines.front().text = "Dialogues/" + first;
        }
    } else if (SaveManager::GetInt(BLACK_ZIROVE_FIRST_COMPLETE) == 1) {
        m_Chosen = m_NightmareIntroAllComplete;
    } else {
        // Once this is stored, later talks take the branch above, so the first-completion dialogue
        // comes up once.
        SaveManager::SetInt(BLACK_ZIROVE_FIRST_COMPLETE, 1);
        m_Chosen = m_NightmareIntroAllCompleteFirst;
    }
    return m_Chosen ? &*m_Chosen : nullptr;
}

void NPC_BlackZirove::OnInteract()
{
    Player* hero = StageController::CurrentHero();
    if (hero) hero->DisablePlayerInput();
    const CharacterDialogue* dialogue = ChooseDialogue();
    DialogueBox* box = DialogueBox::Main();
    if (!dialogue || !box) {
        // No box opens here, so no close callback would return the input.
        if (hero) hero->ReEnablePlayerInput();
        return;
    }
    box->SetDialogue(*dialogue);
    // The zirovemare level list opens with the story's screen; until then the close gives the hero back.
    box->Open(false, [] {
        // The hero is looked up again at closing time, since the one who began the talk may have
        // been replaced.
        if (Player* player = StageController::CurrentHero()) player->ReEnablePlayerInput();
    });
}
