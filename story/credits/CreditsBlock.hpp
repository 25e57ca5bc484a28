#pragma once
// One block of the credits: a header over a list of names, their shadows and a decoration bar
// under the header, centred or pinned to the left or right edge of the screen.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Object.hpp"
#include "engine/text/TextLayout.hpp"

namespace engine {
class RectTransform;
class TextLabel;
class UiImage;
} // namespace engine

class CreditsBlock : public engine::Component {
public:
    enum class ALIGNMENT : int32_t { centered = 0, left = 1, right = 2 };
    using TextAnchor = std::pair<engine::HorizontalAlignment, engine::VerticalAlignment>;

    static constexpr float kNameWidth = 240.0f;
    static constexpr float kHeaderFontSize = 10.0f;
    static constexpr float kNameFontSize = 8.0f;
    static constexpr float kLineHeight = 11.0f;
    static constexpr float kHeaderGap = 2.0f;   // header text above the block's origin
    static constexpr float kNameGap = 6.0f;     // names below it
    // Half the camera's view width; the camera controller's by default.
    static std::function<float()> s_HalfViewWidth;

    // A block under parent with its texts, shadows and decorations.
    static CreditsBlock& Build(engine::SceneObject& parent, std::string name);

    engine::Handle<engine::RectTransform> rectTransform;
    std::string header, names;
    bool removeTagsForShadow = false;
    engine::Handle<engine::UiImage> decorationEndLeft, decorationEndRight, decorationMiddle;
    engine::Handle<engine::RectTransform> headerAnchor, nameAnchor;
    engine::Handle<engine::TextLabel> headerText, headerTextShadow, nameText, nameTextShadow;
    // The texts are the template's own, not terms.
    bool notLocalized = false;
    ALIGNMENT alignment = ALIGNMENT::centered;
    float decorationWidth = 140.0f;
    float edgePadding = 16.0f;

    engine::RectTransform* RectTransform() const { return rectTransform.Get(); }

    void SetHeader(std::string term);
    void SetNames(std::string term);
    // Moves the block to its screen edge (centred keeps its place).
    void SetAlignment(ALIGNMENT a);
    void UpdateBlock();
    float GetDistanceToTop() const;
    float GetDistanceToBottom() const;
    TextAnchor GetHeaderTextAlignmentOption() const;
    TextAnchor GetNameTextAlignmentOption() const;
    void ToggleDecorations();
    float GetMiddleDecorationOffset(float w) const;

private:
    float NameWidth() const;
};
