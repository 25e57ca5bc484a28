#pragma once
// The animation player of one title element (a menu text, the legal line, the gamer tag): it plays
// one clip of the panel clip table (data/ui/panel_clips.json) at a time.
#include <string>
#include <string_view>

#include "engine/core/Object.hpp"

class TitleClipPlayer : public engine::Component {
public:
    // A clip missing from the table is logged by the table and still becomes the current one, so the
    // element's look follows the title's calls either way.
    void Play(std::string_view clip);
    const std::string& CurrentClip() const { return m_Clip; }

private:
    std::string m_Clip;
};
