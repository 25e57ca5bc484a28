#pragma once
// The term-table component of a label: the label shows a term (or a text made of terms and values)
// in the current language, and is set again on every language change, shown or hidden, so a
// language picked in an open menu relabels every screen at once.
//
// A label whose text someone else set since (a number written over it) keeps that text: its owner
// composes it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class TextLabel;
}

class Localize : public engine::Component {
public:
    // The label shows the term now and after every language change (the label's object gets one
    // Localize; calling again replaces its term).
    static Localize& Term(engine::TextLabel& label, std::string_view term);
    // The label shows what compose answers, now and after every language change.
    static Localize& Compose(engine::TextLabel& label, std::function<std::string()> compose);
    // The label's Localize, or nullptr.
    static Localize* Of(const engine::TextLabel& label);

    // Sets the label's text again in the current language.
    void OnLocalize();
    const std::string& GetTerm() const { return m_Term; }   // empty for a composed text
    bool IsComposed() const { return static_cast<bool>(m_Compose); }
    // Relabels made since the program started (the language-switch benchmark).
    static long long RelabelCount() { return s_Relabels; }

private:
    static Localize& Attach(engine::TextLabel& label);

    engine::Handle<engine::TextLabel> m_Label;
    std::string m_Term;
    std::function<std::string()> m_Compose;
    std::string m_Shown;   // what this component last put in the label
    bool m_HasShown = false;
    engine::ScopedEventHandler<> m_LocalizeHandler;
    static inline long long s_Relabels = 0;
};
