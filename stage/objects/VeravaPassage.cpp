/*
 * Sets up the passages above the wells and draws each from the well it leads to. The template adds
 * a passage, its parts and an importer, whose init event runs Init; Init enters the passage in one
 * shared list, takes its tunnel top by index and calls SetSprite. The index comes from the order
 * in that list, so a passage must be listed before it asks for its index or its well. SetSprite
 * switches parts on or off for an open or blocked path, and OnDestroy takes the passage off the
 * list.
 */
#include "stage/objects/VeravaPassage.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Templates.hpp"
#include "levelgen/Level.hpp"
#include "levelgen/generator/LevelGenerator.hpp"
#include "stage/objects/PathInfoSign.hpp"
#include "stage/StageController.hpp"

namespace {
// Holds plain pointers that own nothing; OnDestroy must remove a passage before its memory goes,
// or the loops here would follow a dead pointer.
std::vector<VeravaPassage*>& AllPassages()
{
    static std::vector<VeravaPassage*> passages;
    return passages;
}

engine::SceneObject& Part(engine::SceneObject& root, const char* name)
{
    return root.CreateChild(name);
}
} // namespace

void VeravaPassage::RegisterTemplate()
{
    PathInfoSign::RegisterTemplates();
    engine::Templates::Register(std::string(kTemplateName), [](engine::SceneObject& root, const engine::Value&) {
        VeravaPassage& passage = root.AddComponent<VeravaPassage>();
        passage.m_MainObject = &Part(root, "pedestal");
        passage.m_Verava = &Part(root, "verava");
        passage.m_PlateObject = &Part(root, "plate");
        passage.m_Rubbles_open = &Part(root, "rubbles open");
        passage.m_Rubbles_blocked = &Part(root, "rubbles blocked");
        passage.m_PathInfoSign = &Part(root, "path info sign");
        PathInfoSign& sign = PathInfoSign::Build(*passage.m_PathInfoSign);
        sign.m_Passage = &passage;
        sign.m_SpriteSymbolIDs = &passage.m_SignSymbolIDs;   // the passage hands them on with its well
        ObjectImporter& importer = root.AddComponent<ObjectImporter>();
        importer.m_InitEvent.Add([&passage](const ObjectImporter::INIT_DATA& data) { passage.Init(data); });
    });
}

std::vector<VeravaPassage*> VeravaPassage::PassagesOf(const Level& level)
{
    std::vector<VeravaPassage*> out;
    for (VeravaPassage* passage : AllPassages()) {
        if (passage->m_Level == &level) out.push_back(passage);
    }
    return out;
}

void VeravaPassage::TurnVeravasForShorterOrLongerStages(bool shorter)
{
    for (VeravaPassage* passage : AllPassages()) {
        if (!passage->CanLengthBeModified) continue;
        // The well's theme shield, in its shorter- or longer-stage form.
        std::string& sprite = passage->m_VeravaSprite;
        // An old suffix comes off before the new one goes on, so a name ending in " shorter" turns
        // into one ending in " longer" rather than carrying both.
        for (std::string_view suffix : {std::string_view(" shorter"), std::string_view(" longer")}) {
            if (sprite.ends_with(suffix)) sprite.resize(sprite.size() - suffix.size());
        }
        if (!sprite.empty()) sprite += shorter ? " shorter" : " longer";
        passage->ModifiedLength = shorter ? MODIFIED::SHORTER : MODIFIED::LONGER;
    }
}

int VeravaPassage::PickEntry(size_t count, int index, std::string_view what)
{
    // Callers take -1 as no entry and use an empty name.
    if (count == 0) return -1;
    // With 4 entries, index 6 is logged and gives 3.
    if (index < 0 || static_cast<size_t>(index) >= count) {
        engine::Log::Error("verava passage: " + std::string(what) + " has " + std::to_string(count) +
                           " entries, none for " + std::to_string(index) + "; the last one is used");
        return index < 0 ? 0 : static_cast<int>(count) - 1;
    }
    return index;
}

void VeravaPassage::Init(const ObjectImporter::INIT_DATA& data)
{
    m_Level = data.level;
    // A repeated Init does not list the passage twice. The entry must come before Index() below,
    // which would give an unlisted passage 1.
    if (std::find(AllPassages().begin(), AllPassages().end(), this) == AllPassages().end()) AllPassages().push_back(this);
    if (m_Level) {
        const int index = Index();
        if (index < static_cast<int>(m_Level->m_TunnelTops.size())) {
            m_TunnelTop = m_Level->m_TunnelTops[static_cast<size_t>(index)].Get();
        }
    }
    SetSprite();
}

int VeravaPassage::Index() const
{
    if (!m_Level) return 0;
    const std::vector<VeravaPassage*> passages = PassagesOf(*m_Level);
    return !passages.empty() && passages.front() == this ? 0 : 1;
}

WellParametersPtr VeravaPassage::GetWellParameters() const
{
    const LevelGenerator* generator = LevelGenerator::Current();
    if (generator) {
        // The entry may be null, and then the plain well stands in. The index is not range-checked
        // here, so the generator needs entries 0 and 1.
        if (const WellParametersPtr& well = generator->m_VeravaRoomWellParameters[static_cast<size_t>(Index())]) return well;
    }
    // One plain well is shared by all callers, so a change made through one pointer would show in
    // the others.
    static const WellParametersPtr plain = std::make_shared<WellParameters>();
    return plain;
}

void VeravaPassage::SetSprite()
{
    const WellParametersPtr well = GetWellParameters();
    auto show = [](engine::SceneObject* object, bool on) {
        if (object) object->SetActive(on);
    };
    m_IsOpen = !well->pathIsBlocked;
    if (m_IsOpen) {
        m_BrokenPedestalIndex = -1;
        const int shield = PickEntry(m_Veravas.size(), static_cast<int>(well->theme), "the shield list");
        m_VeravaSprite = shield >= 0 ? m_Veravas[static_cast<size_t>(shield)] : std::string();
        CanLengthBeModified = true;
        // Stages count from 1 and the list from 0: stage 3 takes entry 2.
        const int plate = PickEntry(m_PlateSprites.size(), well->stage - 1, "the plate list");
        m_PlateSprite = plate >= 0 ? m_PlateSprites[static_cast<size_t>(plate)] : std::string();
        show(m_Verava, true);
        show(m_PlateObject, true);
        show(m_Rubbles_open, true);
        show(m_Rubbles_blocked, false);
        // A plain well has no sign.
        const bool sign = well->name != "NONE" || well->wellType == WellType::RELICS || well->wellType == WellType::BONUS;
        show(m_PathInfoSign, sign);
        if (sign && m_PathInfoSign) {
            if (auto* info = m_PathInfoSign->GetComponent<PathInfoSign>()) info->Setup(well);
        }
    } else {
        m_BrokenPedestalIndex = engine::Random::Range(0, 3);
        show(m_Verava, false);
        show(m_PlateObject, false);
        show(m_Rubbles_open, false);
        show(m_Rubbles_blocked, true);
    }
    // Blocked paths and relic wells lose the tunnel top's dirt filter. The tunnel top stays null
    // if the level has none at this index.
    if (m_TunnelTop && (well->pathIsBlocked || well->wellType == WellType::RELICS)) {
        if (engine::SceneObject* filter = m_TunnelTop->FindChild("dirt filter")) filter->SetActive(false);
    }
    if (!well->pathIsBlocked) RemoveBlockade();
}

void VeravaPassage::RemoveBlockade()
{
    if (!m_TunnelTop) return;
    if (engine::SceneObject* blocked = m_TunnelTop->FindChild("tunnel_blocked")) blocked->SetActive(false);
}

// Reads the well again at start, so a path that is open by now loses its blockade; doing it a
// second time changes nothing.
void VeravaPassage::OnStart()
{
    if (!GetWellParameters()->pathIsBlocked) RemoveBlockade();
}

void VeravaPassage::OnDestroy() { std::erase(AllPassages(), this); }
