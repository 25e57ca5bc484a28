#pragma once
// The frame's answers in the game: the hero, the stage controller's music, the in-game canvas and
// its dialogue box, the notices, the pooled floating texts and the hub's followers.
#include "engine/core/Object.hpp"
#include "minigames/MinigameWorld.hpp"

namespace engine {
class UiImage;
}

class GameMinigameWorld : public IMinigameWorld {
public:
    void SetInputLock(std::string_view name, bool locked) override;
    void ChooseMusic() override;
    void HoldMusicFadedOut(int steps) override;
    void SlideHud(bool inside) override;
    void OpenDialogue(const CharacterDialogue& dialogue, bool topScreen, std::function<void()> closeAction) override;
    void ReplaceDialogueCloseEvents(std::function<void()> action) override;
    void ShowNewHighscoreNotification() override;
    void FloatingText(std::string_view text, engine::Vec2 position) override;
    void CountdownText(std::string_view text, engine::Vec2 position) override;
    void PlaySound(std::string_view key, float volume) override;
    void HideFollowers() override;
    void ShowFollowers() override;
    bool HasHero() const override;
    engine::Vec2 HeroPosition() const override;
    bool HeroGoingRight() const override;
    void PutHero(engine::Vec2 position, bool goingRight) override;
    void TurnHero(bool goingRight) override;
    void PlaceSwipeCover(float offsetViews, bool visible) override;
    void RemoveSwipeCover() override;
    engine::SceneObject* WidgetParent() const override;
    bool CameraPanning() const override;
    bool WidgetsFrozen() const override;

private:
    engine::Handle<engine::UiImage> m_Cover;
};
