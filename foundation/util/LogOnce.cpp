/*
 * A set kept until exit lets only newly inserted lines through.
 */
#include "foundation/util/LogOnce.hpp"

#include <set>

#include "engine/core/Log.hpp"

void LogOnce(const std::string& line)
{
    static std::set<std::string> s_Said;
    if (s_Said.insert(line).second) engine::Log::Error(line);
}
