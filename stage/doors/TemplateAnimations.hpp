#pragma once
// Reports, once per template, an animation a door or field plays that the animation library lacks
// (a placeholder plays in its place).
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "engine/assets/AnimationLibrary.hpp"
#include "engine/core/Log.hpp"

inline void ReportMissingAnimations(std::string_view templateName, std::string_view prefix,
                                    std::initializer_list<std::string_view> names)
{
    static std::set<std::string, std::less<>> reported;
    if (reported.count(templateName)) return;
    reported.emplace(templateName);
    for (std::string_view n : names) {
        const std::string clip = std::string(prefix) + std::string(n);
        if (!engine::AnimationLibrary::Has(clip)) {
            engine::Log::Error("template \"" + std::string(templateName) + "\": no animation \"" + clip + "\"; a placeholder plays");
        }
    }
}
