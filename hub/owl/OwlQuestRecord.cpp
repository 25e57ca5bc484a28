#include "hub/owl/OwlQuestRecord.hpp"

#include "engine/core/Log.hpp"

namespace OwlQuestRecord {
namespace {
RunFlags s_Run;
std::set<std::string, std::less<>> s_Completed;
} // namespace

RunFlags& Run() { return s_Run; }

void SetSubquestComplete(std::string_view subquest)
{
    if (s_Completed.insert(std::string(subquest)).second) engine::Log::Info("owl: subquest \"" + std::string(subquest) + "\" complete");
}

bool IsSubquestComplete(std::string_view subquest) { return s_Completed.find(subquest) != s_Completed.end(); }

void Reset()
{
    s_Run = {};
    s_Completed.clear();
}

} // namespace OwlQuestRecord
