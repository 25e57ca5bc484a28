// Every template and pool entry the shipped rooms, catalogues and code ask for is either built by
// the game or listed in data/pending_templates.json with the subsystem that will build it. A name
// that is neither only logs "is not registered yet; skipped" (or "no pool named …") in play.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "SourceKeyScan.hpp"
#include "app/GameWiring.hpp"
#include "app/demo/DemoScene.hpp"
#include "bosses/framework/BossDebris.hpp"
#include "engine/core/Files.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Templates.hpp"
#include "engine/core/Value.hpp"
#include "engine/testing/HeadlessWorld.hpp"
#include "foundation/assets/TemporaryAssetLoader.hpp"
#include "foundation/assets/ThemeCatalogue.hpp"
#include "foundation/assets/ThemeId.hpp"
#include "player/health/HealthBarObject.hpp"
#include "stage/RunStateReset.hpp"
#include "stage/StageGenerate.hpp"
#include "terrain/tiles/DiggableTileSet.hpp"
#include "terrain/tiles/TileSetLibrary.hpp"

namespace fs = std::filesystem;

namespace {

using namespace source_scan;

constexpr std::string_view kPendingFile = "pending_templates.json";

// Calls that build a template by name, and calls that take an object from the pool by entry name.
const std::vector<std::string_view> kTemplateCalls = {"Instantiate", "TryInstantiate", "TryInstantiateInactive"};
const std::vector<std::string_view> kPoolCalls = {"Create", "CreateRandom", "SpawnPooled", "FromPool", "ParticleEffect"};

// What the game's own room builder and pool log for a name they cannot serve.
const std::regex kSkippedTemplate(R"re(template "([^"]+)" is not registered yet; skipped)re");
const std::regex kUnbuiltCell(R"re(nothing builds cell "([^"]+)" yet; skipped)re");
const std::regex kMissingPool(R"re(no pool named '[^']*' \(entry '([^']+)')re");

struct PendingList {
    std::map<std::string, std::string> subsystemByName;
    std::string error;   // empty when the list reads
};

int LineOf(std::string_view text, size_t offset)
{
    int line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) line += text[i] == '\n' ? 1 : 0;
    return line;
}

// {"version": 1, "pending": {"name": "the subsystem that builds it", ...}}
PendingList ReadPendingList(std::string_view text)
{
    PendingList list;
    std::string error;
    const std::optional<engine::Value> doc = engine::Value::Parse(text, &error);
    if (!doc) {
        list.error = std::string(kPendingFile) + " is not valid JSON: " + error;
        return list;
    }
    const engine::Value* pending = doc->Find("pending");
    if (!pending || !pending->IsObject()) {
        list.error = std::string(kPendingFile) + " has no \"pending\" object of names";
        return list;
    }
    for (const auto& [name, subsystem] : pending->Members()) {
        if (!subsystem.IsString() || subsystem.AsString().empty()) {
            const size_t at = text.find("\"" + name + "\"");
            list.error = std::string(kPendingFile) + " line " + std::to_string(LineOf(text, at)) + ": \"" + name +
                         "\" wants the subsystem that will build it, as text";
            return list;
        }
        list.subsystemByName.emplace(name, subsystem.AsString());
    }
    return list;
}

struct Ask {
    std::string name;
    std::string where;
};

struct Asked {
    std::vector<Ask> templates;
    std::vector<Ask> pools;
    std::vector<Ask> skipped;   // names the room builder logged as skipped
};

void CollectFromLog(const engine::LogCapture& log, const std::string& where, Asked& asked)
{
    for (const engine::LogLine& line : log.Lines()) {
        std::smatch m;
        const std::string& text = line.text;
        if (std::regex_search(text, m, kSkippedTemplate) || std::regex_search(text, m, kUnbuiltCell)) {
            asked.templates.push_back({m[1].str(), where});
            asked.skipped.push_back({m[1].str(), where});
        } else if (std::regex_search(text, m, kMissingPool)) {
            asked.pools.push_back({m[1].str(), where});
        }
    }
}

// Every pool entry the catalogues define, and every template they list.
void CollectCatalogues(std::set<std::string>& poolEntries, Asked& asked)
{
    for (const fs::path& file : engine::Files::List(engine::Paths::DataPath() / "catalogues", ".json", false)) {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
        if (!doc) continue;   // the catalogue tests name a broken one
        for (const engine::Value& pooled : (*doc)["pooledObjects"].Items()) {
            poolEntries.insert(pooled["name"].AsString());
            for (const engine::Value& variant : pooled["variants"].Items()) {
                asked.templates.push_back({variant.AsString(), file.filename().string()});
            }
        }
        for (const engine::Value& category : (*doc)["categories"].Items()) {
            for (const engine::Value& name : category["templates"].Items()) {
                asked.templates.push_back({name.AsString(), file.filename().string()});
            }
        }
    }
}

class TemplateNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static bool registered = false;
        if (registered) return;
        registered = true;
        RegisterGame();
        RegisterDemoScene();
        HealthBarObject::RegisterTemplates();   // the HUD registers its bars when it is first built
    }
    TemplateNamesTest() { ResetRunState(); }
    ~TemplateNamesTest() override { ResetRunState(); }
    engine::test::HeadlessWorld env;   // a user folder of the test's own: a fresh save
};

} // namespace

TEST(PendingTemplatesTest, BadListsNameTheirFault)
{
    struct Case {
        const char* what;
        const char* text;
        const char* error;   // empty: reads
    };
    const Case kCases[] = {
        {"good", "{\n \"version\": 1,\n \"pending\": {\n  \"Super_skeleton\": \"bosses (super skeleton)\"\n }\n}\n", ""},
        {"not JSON", "{\n \"version\": 1,\n \"pending\": { \"a\" \"b\" }\n}\n", "line 3"},
        {"no list", "{ \"version\": 1 }", "no \"pending\" object"},
        {"number for subsystem", "{\n \"version\": 1,\n \"pending\": {\n  \"a\": \"x\",\n  \"Apple\": 3\n }\n}\n",
         "line 5: \"Apple\""},
        {"empty subsystem", "{\n \"pending\": {\n  \"Apple\": \"\"\n }\n}\n", "line 3: \"Apple\""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const PendingList list = ReadPendingList(c.text);
        if (*c.error == '\0') {
            EXPECT_EQ(list.error, "");
            EXPECT_EQ(list.subsystemByName.size(), 1u);
        } else {
            EXPECT_NE(list.error.find(c.error), std::string::npos) << list.error;
            EXPECT_NE(list.error.find(kPendingFile), std::string::npos) << list.error;
        }
    }
}

TEST_F(TemplateNamesTest, EveryNameAskedForIsBuiltOrPending)
{
    const std::optional<std::string> pendingText = engine::Files::ReadText(engine::Paths::DataPath() / kPendingFile);
    ASSERT_TRUE(pendingText.has_value()) << "data/" << kPendingFile << " cannot be read";
    const PendingList pending = ReadPendingList(*pendingText);
    ASSERT_EQ(pending.error, "");

    Asked asked;
    std::set<std::string> poolEntries;
    CollectCatalogues(poolEntries, asked);

    // The rooms, as the stage start builds them: every theme's hub and stages, three seeds each.
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        for (int stage = 0; stage <= kHighestStage; ++stage) {
            for (int seed = 1; seed <= (stage == 0 ? 1 : 3); ++seed) {
                ResetRunState();
                engine::LogCapture log;
                GenerateStageOptions options;
                options.seed = seed;
                options.theme = theme;
                options.stage = stage;
                std::ostringstream out;
                GenerateStageCommand(options, out);
                CollectFromLog(log, std::string(ThemeIdName(theme)) + " stage " + std::to_string(stage) + " seed " +
                                        std::to_string(seed), asked);
                if (stage == 0) break;
            }
        }
    }

    // The code's own requests. The engine knows no game names, and the benchmarks register their
    // own; shader and material names ("Sprites/Default") go through other Create calls.
    std::vector<SourceFile> sources = GameSources(CheckoutRoot());
    std::erase_if(sources, [](const SourceFile& f) {
        const std::string top = f.path.begin()->string();
        return top == "engine" || top == "bench";
    });
    auto add = [](std::vector<Ask>& to, const KeyUse& use) {
        if (use.key.find('/') == std::string::npos) to.push_back({use.key, use.where});
    };
    for (const KeyUse& use : KeyUses(sources, kTemplateCalls)) add(asked.templates, use);
    for (const KeyUse& use : KeyUses(sources, kPoolCalls)) add(asked.pools, use);
    EXPECT_FALSE(asked.pools.empty());

    std::set<std::string> reported;
    for (const Ask& ask : asked.templates) {
        if (ask.name.empty() || engine::Templates::Has(ask.name) || pending.subsystemByName.count(ask.name)) continue;
        if (!reported.insert("template " + ask.name).second) continue;
        ADD_FAILURE() << "template \"" << ask.name << "\" (asked for by " << ask.where
                      << ") is neither registered nor in data/" << kPendingFile;
    }
    for (const Ask& ask : asked.pools) {
        if (poolEntries.count(ask.name) || pending.subsystemByName.count(ask.name)) continue;
        if (!reported.insert("pool " + ask.name).second) continue;
        ADD_FAILURE() << "pool entry \"" << ask.name << "\" (asked for by " << ask.where
                      << ") is in no catalogue's pooled objects nor in data/" << kPendingFile;
    }

    // A registered name is built where it is placed, not skipped.
    for (const Ask& ask : asked.skipped) {
        if (!engine::Templates::Has(ask.name) || !reported.insert("skipped " + ask.name).second) continue;
        ADD_FAILURE() << "template \"" << ask.name << "\" is registered, yet the rooms skipped it (" << ask.where << ")";
    }

    // The list stays honest: a name built since leaves it.
    for (const auto& [name, subsystem] : pending.subsystemByName) {
        EXPECT_FALSE(engine::Templates::Has(name) || poolEntries.count(name))
            << "\"" << name << "\" is built now; take it off data/" << kPendingFile;
    }
}

// Entries the code asks for by variant number have that many variants: a bop's effect is variant 1
// under the gilded mail, and the skeleton throws bones of six shapes. A short list logs
// "no pool named" for the missing numbers in play.
TEST_F(TemplateNamesTest, PoolEntriesAskedForByVariantHaveEnoughVariants)
{
    struct Case {
        std::string_view entry;
        size_t variants;
    };
    const Case cases[] = {{"bop", 2}, {"bone", 6}};
    std::map<std::string, size_t> variantsByEntry;
    for (const fs::path& file : engine::Files::List(engine::Paths::DataPath() / "catalogues", ".json", false)) {
        const std::optional<std::string> text = engine::Files::ReadText(file);
        const std::optional<engine::Value> doc = text ? engine::Value::Parse(*text) : std::nullopt;
        if (!doc) continue;
        for (const engine::Value& pooled : (*doc)["pooledObjects"].Items()) {
            variantsByEntry[pooled["name"].AsString()] += pooled["variants"].Items().size();
        }
    }
    for (const Case& c : cases) {
        EXPECT_GE(variantsByEntry[std::string(c.entry)], c.variants) << "pool entry \"" << c.entry << "\"";
    }
}

namespace {

using ASSET_ID = TemporaryAssetLoader::ASSET_ID;

// The entries a theme's stages can hand out (those of the shared catalogues and of its own, with
// their variant counts) and its dirt sets.
struct ThemePools {
    std::map<std::string, size_t> variants;
    std::vector<std::string> dirtSets;
};

ThemePools ReadThemePools(ThemeId theme)
{
    ThemePools pools;
    std::vector<ASSET_ID> ids = {ASSET_ID::BUNDLE_SHARED, ASSET_ID::BUNDLE_DLC_1_SHARED, ASSET_ID::BUNDLE_DLC_2_SHARED};
    ids.push_back(ThemeCatalogue::GetAssetIDFromThemeID(theme));
    for (ASSET_ID id : ids) {
        const std::shared_ptr<const ThemeCatalogue> catalogue = TemporaryAssetLoader::GetAsset<ThemeCatalogue>(id);
        if (!catalogue) continue;   // the catalogue tests name a broken one
        for (const PooledObjectPref& pref : catalogue->GetAllObjectPrefs()) pools.variants[pref.name] += pref.obj_pref.size();
        for (const std::string& set : catalogue->GetThemeTileSet().diggableTileSets) pools.dirtSets.push_back(set);
    }
    return pools;
}

} // namespace

// The pool holds what the stage's theme catalogues declare, so an entry asked for in every theme must
// be declared in every theme's catalogues (or the shared ones), with as many variants as are asked
// for: else play logs "no pool named" and the pieces never appear (the chaser drill's and the dug dirt's
// "dirt particle" in four themes). Only entries whose askers live in some themes are kept to those.
TEST_F(TemplateNamesTest, EveryThemesPoolHoldsTheEntriesItsCodeAsksFor)
{
    using T = ThemeId;
    // Asked for only by objects of these themes (their enemies, hazards and threats).
    const std::map<std::string, std::set<ThemeId>> kThemeBound = {
        {"amk pirrouettespark", {T::WATER}},       {"amk splash", {T::WATER}},
        {"electricity effect for water", {T::WATER}}, {"water destroy", {T::WATER}},
        {"water effect", {T::WATER}},              {"water evaporate", {T::WATER}},
        {"water overlay", {T::WATER}},             {"flame ball", {T::SMELT_WORKS}},
        {"lava wave ball", {T::SMELT_WORKS}},
        {"spitter bullet", {T::MUSHROOM}},         {"spore", {T::MUSHROOM}},
        {"spore death particle", {T::MUSHROOM}},   {"spore enemy particle", {T::MUSHROOM}},
        {"magic cauldron portal particle", {T::MAGIC_LANDFILL}}, {"mlf dust puff small masked", {T::MAGIC_LANDFILL}},
        {"big laser charge particle", {T::DK_CASTLE}}, {"crossbow bolt", {T::DK_CASTLE}},
        {"crossbow bolt collide", {T::DK_CASTLE}}, {"crossbow bolt debris", {T::DK_CASTLE}},
        {"ridur lance particle", {T::DK_CASTLE}},  {"ridur projectile expire", {T::DK_CASTLE}},
        {"warning debris", {T::DK_CASTLE}},        {"ridur cannon projectile", {T::DK_CASTLE}},
        {"badger dirt puff", {T::MAGIC_LANDFILL}}, {"dirt magiclandfill particle", {T::MAGIC_LANDFILL}},
        {"book trail", {T::MAGIC_LANDFILL}},       {"phantom trail", {T::MAGIC_LANDFILL}},
        {"lava smoke particle", {T::SMELT_WORKS}},
        // The drill boss throws the aqua mole's sparks where it lands.
        {"aqua mole spark", {T::WATER, T::DK_CASTLE}},
        // The drill boss's machine puffs dust as it breaks down.
        {"big drill dust puff", {T::DK_CASTLE}},
    };
    // Entries asked for by variant number, and the variants asked for (the chaser drill and a dug
    // dirt block draw "dirt particle" 0 to 4).
    const std::map<std::string, size_t> kVariantsAsked = {{"dirt particle", 5}, {"big drill dust puff", 2}};

    std::vector<SourceFile> sources = GameSources(CheckoutRoot());
    std::erase_if(sources, [](const SourceFile& f) {
        const std::string top = f.path.begin()->string();
        return top == "engine" || top == "bench";
    });
    std::map<std::string, std::string> askedBy;
    for (const KeyUse& use : KeyUses(sources, kPoolCalls)) {
        if (use.key.find('/') != std::string::npos) continue;
        std::string& where = askedBy[use.key];
        if (where.find(use.where) == std::string::npos) where += (where.empty() ? "" : ", ") + use.where;
    }
    ASSERT_TRUE(askedBy.count("dirt particle")) << "the scan no longer finds the chaser drill's ask";
    // The list stays honest: an entry no code asks for any more leaves it.
    for (const auto& [name, themes] : kThemeBound) EXPECT_TRUE(askedBy.count(name)) << "\"" << name << "\" is asked for by no code";
    std::set<std::string> pending;
    if (const std::optional<std::string> text = engine::Files::ReadText(engine::Paths::DataPath() / kPendingFile)) {
        for (const auto& [name, subsystem] : ReadPendingList(*text).subsystemByName) pending.insert(name);
    }

    // The catalogues as the game loads them, from the data's asset table.
    env.GetWorld().CreateObject("Temporary asset loader").AddComponent<TemporaryAssetLoader>();
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeId theme = static_cast<ThemeId>(t);
        SCOPED_TRACE(ThemeIdName(theme));
        const ThemePools pools = ReadThemePools(theme);
        const std::map<std::string, size_t>& variants = pools.variants;
        ASSERT_FALSE(variants.empty());
        ASSERT_FALSE(pools.dirtSets.empty());
        // Digging makes the debris of the theme's dirt sets, variants 0 to the set's total less one.
        std::map<std::string, std::string> asked = askedBy;
        std::map<std::string, size_t> needed = kVariantsAsked;
        for (const std::string& name : pools.dirtSets) {
            const DiggableTileSet* set = TileSetLibrary::Dirt(name);
            if (!set || set->m_DebrisName.empty() || set->m_DebrisTotal <= 0) continue;
            asked.emplace(set->m_DebrisName, "the dirt set " + set->m_Name);
            needed[set->m_DebrisName] = std::max<size_t>(needed[set->m_DebrisName], static_cast<size_t>(set->m_DebrisTotal));
        }
        for (const auto& [name, where] : asked) {
            const auto bound = kThemeBound.find(name);
            if ((bound != kThemeBound.end() && !bound->second.count(theme)) || pending.count(name)) continue;
            const auto found = variants.find(name);
            if (found == variants.end()) {
                ADD_FAILURE() << "pool entry \"" << name << "\" (asked for by " << where << ") is in none of "
                              << ThemeIdName(theme) << "'s catalogues";
                continue;
            }
            if (const auto n = needed.find(name); n != needed.end()) {
                EXPECT_GE(found->second, n->second) << "pool entry \"" << name << "\" variants";
            }
        }
    }
}

// The tinker's defeat drops its own wreckage by pool variant (small scrap 0 to 6 while the hero
// falls, the huge plate and middling scrap 0 to 6 after he lands): every look it asks for must be in
// the smelt works' pools, where its room is, or play logs "no pool named" and the wreckage never falls.
TEST_F(TemplateNamesTest, TheTinkersWreckageIsInTheSmeltWorksPoolsWithEveryLookItDrops)
{
    env.GetWorld().CreateObject("Temporary asset loader").AddComponent<TemporaryAssetLoader>();
    const ThemePools pools = ReadThemePools(ThemeId::SMELT_WORKS);
    std::map<std::string, int> asked = {{std::string(BossDebris::kTinkerSmall), BossDebris::kTinkerLooks}};
    for (const BossDebris::Part& part : BossDebris::UniqueParts(BossDeathControl::BossAnimation::TinkerZirove)) {
        int& n = asked[std::string(part.pooled)];
        n = std::max(n, part.variant + 1);
    }
    ASSERT_EQ(asked.count(std::string(BossDebris::kTinkerHuge)), 1u);
    ASSERT_EQ(asked[std::string(BossDebris::kTinkerMed)], 7) << "seven middling looks in the ending";
    for (const auto& [entry, variants] : asked) {
        const auto found = pools.variants.find(entry);
        ASSERT_NE(found, pools.variants.end()) << "pool entry \"" << entry << "\"";
        EXPECT_GE(found->second, static_cast<size_t>(variants)) << "pool entry \"" << entry << "\" variants";
    }
    // Each look is a template of its own, falling as its entry's rubble does.
    for (const std::string_view entry : {BossDebris::kTinkerSmall, BossDebris::kTinkerMed}) {
        for (int look = 0; look < BossDebris::kTinkerLooks; ++look) {
            EXPECT_TRUE(engine::Templates::Has(BossDebris::TinkerWreckTemplate(entry, look, BossDebris::kTinkerLooks))) << entry << look;
        }
    }
    EXPECT_TRUE(engine::Templates::Has(std::string(BossDebris::kTinkerHuge)));
}
