/*
 * Walks through a list of seeds, offering the current one to the game session each frame and
 * keeping the reported times under their seed. PixelTools registers itself as the shared instance
 * and survives scene loads, so its index and reports carry over from run to run. ReportsPanel
 * reads that instance: it shows the times of a chosen run, and its new-run button advances the
 * index before the game is reset.
 */
#include "devtools/components/PixelTools.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/TextLabel.hpp"
#include "foundation/camera/TransitionController.hpp"
#include "stage/StageController.hpp"
#include "stage/session/GameSessionController.hpp"
#include "ui/widgets/SimpleButton.hpp"

// Expects reports to be empty at the start, since a seed already present counts as a repeat. With
// seeds {4, 7, 4, 9}, 4 and 7 get lists, the second 4 stops the loop and 9 gets none.
void PixelTools::SetUpReports()
{
    for (int seed : seeds) {
        if (reports.count(seed)) {
            engine::Log::Error("pixel tools: seed " + std::to_string(seed) + " is in the list twice");
            return;
        }
        reports[seed] = {};
    }
}

void PixelTools::GetData(int v, int& seed, std::vector<std::string>& outReports) const
{
    outReports.clear();
    // An index outside the list yields seed -1 and no reports, so the caller needs no check of its
    // own.
    if (v < 0 || v >= static_cast<int>(seeds.size())) {
        seed = -1;
        return;
    }
    seed = seeds[static_cast<size_t>(v)];
    if (auto it = reports.find(seed); it != reports.end()) outReports = it->second;
}

void PixelTools::StoreValue(const std::string& time)
{
    if (index < 0 || index >= static_cast<int>(seeds.size())) return;
    // A seed added later has no list: nothing is stored for it.
    if (auto it = reports.find(seeds[static_cast<size_t>(index)]); it != reports.end()) it->second.push_back(time);
}

void PixelTools::RandomSeed()
{
    engine::SystemRandom draw;
    // New seeds go behind the existing ones, so the index still points at the same seed.
    for (int i = 0; i < 5; ++i) seeds.push_back(draw.Next(0, 1'000'000'000));
}

// Zero stands for "no seed" on the way in and out. With seeds {7, 9} and index 1, a session seed
// of 0 gives 9, while a session seed of 5 stays 5; an index outside the list gives 0.
int PixelTools::SeedForSession(int sessionDebugSeed, const std::vector<int>& seeds, int index)
{
    if (sessionDebugSeed != 0) return sessionDebugSeed;
    if (index < 0 || index >= static_cast<int>(seeds.size())) return 0;
    return seeds[static_cast<size_t>(index)];
}

PixelTools::~PixelTools()
{
    // The pointer is cleared only by the object it names, so destroying an older instance leaves a
    // newer one registered.
    if (instance == this) instance = nullptr;
}

void PixelTools::OnAwake()
{
    instance = this;
    if (engine::World* world = engine::World::Current()) world->DontDestroyOnLoad(GetObject());
    SetUpReports();
}

void PixelTools::OnUpdate()
{
    // A nonzero seed is written back unchanged, so moving the index takes effect only once
    // DebugSeed is 0 again.
    GameSessionController::DebugSeed = SeedForSession(GameSessionController::DebugSeed, seeds, index);
}

std::string ReportsPanel::ReportText(int seed, const std::vector<std::string>& reports)
{
    std::string text = "Seed: " + std::to_string(seed) + "\n";
    const bool twoColumns = reports.size() >= 10;
    for (size_t i = 0; i < reports.size(); ++i) {
        // In two columns, even entries end in a tab and odd ones in a line break, which puts times
        // 0 and 1 on the first line, 2 and 3 on the next.
        const char* separator = (!twoColumns || i % 2 == 1) ? "\n" : "\t";
        text += "Time " + std::to_string(i) + ": " + reports[i] + separator;
    }
    return text;
}

void ReportsPanel::Select(int v)
{
    // Without a PixelTools instance these defaults remain, and the panel shows "Seed: -1" with no
    // times.
    int seed = -1;
    std::vector<std::string> list;
    if (PixelTools::instance) PixelTools::instance->GetData(v, seed, list);
    m_Text = ReportText(seed, list);
    if (m_reports) m_reports->SetText(m_Text);
}

void ReportsPanel::OnEnable()
{
    Select(0);
    // Checked only when the panel is enabled: the button is hidden while the index stands on the
    // last seed.
    if (m_NewRun) m_NewRun->setActive(PixelTools::instance && PixelTools::instance->HasNextSeed());
}

void ReportsPanel::OnUpdate()
{
    const engine::Handle<SimpleButton>* runs[] = {&m_Run1, &m_Run2, &m_Run3, &m_Run4, &m_Run5};
    for (int i = 0; i < 5; ++i) {
        if (*runs[i] && (*runs[i])->isPressed()) Select(i);
    }
    if (m_NewRun && m_NewRun->isPressed()) StartNewRun();
}

void ReportsPanel::StartNewRun()
{
    if (PixelTools::instance) PixelTools::instance->NextSeed();
    if (StageController* stage = StageController::Instance()) stage->UnpauseGame();
    TransitionController* transition = TransitionController::Instance();
    if (!transition) return;
    // The reset waits in the transition's callback. The lambda captures nothing, so it does not
    // depend on this panel still existing when it runs.
    transition->FadeIn(TransitionController::SCENE::GAME, [] {
        StageController::ResetGameFromStart(false, true, true, false, false);
    });
}
