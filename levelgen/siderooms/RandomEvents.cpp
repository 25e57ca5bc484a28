// LevelGenerator: whether the magician, the spelunker or the mole thief shows up in this stage;
// each comes at most once per run.
#include "engine/core/Random.hpp"
#include "foundation/links/StageLink.hpp"
#include "levelgen/GeneratorLinks.hpp"
#include "levelgen/ILevelContext.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "levelgen/siderooms/SideRoomLinks.hpp"

namespace {
constexpr int kMoleThiefGold = 250;
constexpr std::string_view kGateSubquests[] = {"three sacrifices", "protect skeleton key", "blow up wall",
                                               "destroy drill machine"};

// A story beat of the stage's first level keeps the visitors away.
bool VisitorsMayCome(int stage)
{
    // The subquests block visitors in stage 1 only, while the roof riddle below blocks them in any
    // stage.
    if (stage == 1) {
        for (std::string_view subquest : kGateSubquests) {
            if (GeneratorLinks::IsEnchantressSubquestActive(subquest)) return false;
        }
    }
    return !SideRoomLinks::QuestIsAtStage("RIDDLE_ON_THE_ROOF", 10);
}
} // namespace

// The three flags describe this stage and are rebuilt on each call; RunInfo remembers who has
// already come in the run. The branches exclude one another, so one call announces one visitor at
// most.
void LevelGenerator::SetRandomEvents(bool showTutorial)
{
    SpelunkerShouldAppearOnLandingPlatform = false;
    MoleThiedShouldAppearInStage = false;
    MagicianShouldAppearOnLandingPlatform = false;
    if (StageLink::Theme() == ThemeId::CHRYSTAL_CORE) return;

    const int stage = StageLink::StageNumber();
    const ILevelContext& context = Level::Context();
    const bool laterStageOfRun = context.StageCountInRun() > 1;
    if (VisitorsMayCome(stage)) {
        // Unlike the other two visitors, the magician is not tied to stage 1.
        if (!RunInfo.hasCreatedMagician && SideRoomLinks::QuestIsAtStage("HARDER_VOLLEYBALL", 10)) {
            MagicianShouldAppearOnLandingPlatform = true;
        } else if (laterStageOfRun && stage == 1 && !RunInfo.hasCreatedSpelunker &&
                   SideRoomLinks::QuestIsAtStage("LOCKED_CAPSULE", 0)) {
            SpelunkerShouldAppearOnLandingPlatform = true;
        } else if (stage == 1 && !RunInfo.hasCreatedMoleThief && SideRoomLinks::QuestIsAtStage("MOLE_THIEF", 20)) {
            MoleThiedShouldAppearInStage = true;
        } else {
            // Reached when no quest stage calls for a visitor. The spelunker needs a 0 out of
            // eight values, and the mole thief has his own one in nine roll, made only once his
            // other conditions hold. When both qualify, his chance is 7/8 of 1/9, about 9.7
            // percent.
            const int draw = engine::Random::Range(0, 8);
            if (laterStageOfRun && stage == 1 && !RunInfo.hasCreatedSpelunker &&
                GeneratorLinks::IsQuestComplete("LOCKED_CAPSULE") && draw == 0) {
                SpelunkerShouldAppearOnLandingPlatform = true;
            } else if (stage == 1 && context.GoldInRun() >= kMoleThiefGold && !RunInfo.hasCreatedMoleThief &&
                       GeneratorLinks::IsQuestComplete("MOLE_THIEF") && engine::Random::Range(0, 9) == 0) {
                MoleThiedShouldAppearInStage = true;
            }
        }
    }
    if (showTutorial) {
        // Both are withdrawn before the run record is written, so a tutorial does not use up their
        // one visit. The magician is kept and recorded.
        SpelunkerShouldAppearOnLandingPlatform = false;
        MoleThiedShouldAppearInStage = false;
    } else {
        if (SpelunkerShouldAppearOnLandingPlatform) RunInfo.hasCreatedSpelunker = true;
        if (MoleThiedShouldAppearInStage) RunInfo.hasCreatedMoleThief = true;
    }
    if (MagicianShouldAppearOnLandingPlatform) RunInfo.hasCreatedMagician = true;
}
