/*
 * Each call asks for the live questline first and uses the statics here only when there is none,
 * so what was written before a questline exists is not carried into it.
 */
#include "hub/owl/OwlQuestRecord.hpp"

#include <set>
#include <string>

#include "engine/core/Log.hpp"

namespace OwlQuestRecord {
namespace {
RunFlags s_Run;
std::set<std::string, std::less<>> s_Completed;
} // namespace

RunFlags& Run()
{
    if (EnchantressQuest* quest = EnchantressQuest::Instance()) return quest->Owl();
    return s_Run;
}

void SetSubquestComplete(std::string_view subquest)
{
    // Repeats stop here, so the log line and the write happen on the first completion alone.
    if (IsSubquestComplete(subquest)) return;
    engine::Log::Info("owl: subquest \"" + std::string(subquest) + "\" complete");
    if (EnchantressQuest* quest = EnchantressQuest::Instance()) quest->SetSubquestComplete(subquest);
    else s_Completed.insert(std::string(subquest));
}

bool IsSubquestComplete(std::string_view subquest)
{
    if (const EnchantressQuest* quest = EnchantressQuest::Instance()) return quest->IsSubquestComplete(subquest);
    return s_Completed.find(subquest) != s_Completed.end();
}

void Reset()
{
    s_Run = {};
    s_Completed.clear();
    EnchantressQuest::ResetForTests();
}

} // namespace OwlQuestRecord
