#include "ui/title/TitleScreen.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/loc/Languages.hpp"
#include "engine/ui/RectTransform.hpp"
#include "foundation/sound/SoundManager.hpp"
#include "save/SaveManager.hpp"
#include "stage/StageController.hpp"
#include "ui/UICanvas.hpp"

namespace {
constexpr float kPanSpeedSeenIntro = 1.9f;
constexpr float kPanSpeedFirstTime = 1.65f;
constexpr std::string_view kStartSound = "ui_startgame";
constexpr float kStartVolume = 0.7f;

// The device languages the title maps; anything else (a generic Chinese included) is English.
struct SystemLanguageRow {
    std::string_view system;
    std::string_view code;
};
constexpr SystemLanguageRow kSystemLanguages[] = {
    {"English", "en"}, {"Arabic", "ar"}, {"Portuguese", "pt-br"}, {"French", "fr"}, {"Dutch", "nl"},
    {"German", "de"}, {"Italian", "it"}, {"Japanese", "ja"}, {"Korean", "ko"}, {"Russian", "ru"},
    {"ChineseSimplified", "zh-CN"}, {"Spanish", "es"}, {"ChineseTraditional", "zh-TW"}, {"Turkish", "tr"},
};
} // namespace

std::string TitleScreen::ChooseLanguage(std::string_view saved, std::string_view systemLanguage)
{
    if (engine::FindLanguageByCode(saved)) return std::string(saved);
    for (const SystemLanguageRow& row : kSystemLanguages) {
        if (row.system == systemLanguage) return std::string(row.code);
    }
    return "en";
}

bool TitleScreen::CanInteract() const { return m_LogoTime >= kInteractFrom && !m_Panning && !m_ShowingPopups; }

bool TitleScreen::ShouldSkipStartAnim() const { return m_PlayerSeenIntroCutscene && m_LogoTime < kSkipBefore; }

void TitleScreen::OnEnable()
{
    if (s_Services.disableHeroInput) s_Services.disableHeroInput();
    m_PlayerSeenIntroCutscene = SaveManager::HasKey(kSeenIntroKey);
    m_MenuLocked = true;
    m_Started = false;
    m_Panning = false;
    m_LogoTime = 0.0f;
    const std::string saved = SaveManager::GetString(kLanguageKey, "none");
    const std::string system = s_Services.systemLanguage ? s_Services.systemLanguage() : engine::SystemLanguage();
    const std::string code = ChooseLanguage(saved, system);
    if (s_Services.setLanguage) s_Services.setLanguage(code);
}

void TitleScreen::OnUpdate()
{
    if (m_LogoTime < 1.0f) {
        m_LogoTime = std::min(1.0f, m_LogoTime + static_cast<float>(engine::Time::UnscaledDeltaTime()) / kLogoSeconds);
        if (m_LogoTime >= 1.0f) m_MenuLocked = false;
    }
}

void TitleScreen::SkipStartAnim()
{
    m_LogoTime = 1.0f;
    m_MenuLocked = false;
}

void TitleScreen::PressStart()
{
    if (!CanInteract()) return;
    if (ShouldSkipStartAnim()) {
        SkipStartAnim();
        return;
    }
    if (m_Started) return;
    m_Started = true;
    m_MenuLocked = true;
    if (SoundManager* sm = SoundManager::Instance()) sm->PlaySound(kStartSound, kStartVolume);
    PanCameraToGame();
}

void TitleScreen::PanCameraToGame()
{
    if (s_Services.panCameraToHero) s_Services.panCameraToHero(m_PlayerSeenIntroCutscene ? kPanSpeedSeenIntro : kPanSpeedFirstTime);
    m_Panning = true;
}

void TitleScreen::OnEscOrOptionsButtonDown()
{
    // The quit message and the profile screen come with the pop-ups; Options starts the game.
    if (!CanInteract()) return;
    PressStart();
}

void TitleScreen::OnFixedUpdate()
{
    if (m_ShowingPopups || !m_Panning) return;
    if (m_PressStar) m_PressStar->SetActive(false);
    if (m_Logo) {
        engine::RectTransform& r = engine::RectOf(*m_Logo);
        r.SetAnchoredPosition({r.AnchoredPosition().x, r.AnchoredPosition().y + m_LogoSpeed});
    }
    m_LogoSpeed = std::min(kMaxLogoSpeed, m_LogoSpeed + 1.0f);
    const bool reached = s_Services.cameraReachedTarget ? s_Services.cameraReachedTarget() : true;
    if (!reached) return;
    m_Panning = false;
    GetObject().SetActive(false);
    StageController::inTitleScreen = false;
    OnCameraPannedToPlayer();
}

void TitleScreen::OnCameraPannedToPlayer()
{
    if (s_Services.enableHeroInput) s_Services.enableHeroInput();
    if (UICanvas* ui = UICanvas::UI()) ui->SlideHud(true);
}
