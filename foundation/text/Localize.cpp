/*
 * Gives a label one text source, a term or a compose function, and writes the resulting text into
 * it. Term and Compose both go through Attach, which reuses an existing component and so keeps a
 * single subscription, then relabel at once through OnLocalize. The last text written is
 * remembered to tell whether the label still shows it.
 */
#include "foundation/text/Localize.hpp"

#include "engine/loc/Localization.hpp"
#include "engine/ui/TextLabel.hpp"

Localize& Localize::Attach(engine::TextLabel& label)
{
    engine::SceneObject& o = label.GetObject();
    Localize* l = o.GetComponent<Localize>();
    if (!l) {
        l = &o.AddComponent<Localize>();
        const engine::Handle<Localize> self(l);
        // Subscribed at once, not on first showing: a screen built hidden follows the language too.
        l->m_LocalizeHandler = engine::ScopedEventHandler<>(engine::Localization::LanguageChanged(), [self] {
            if (Localize* h = self.Get()) h->OnLocalize();
        });
    }
    l->m_Label = &label;
    return *l;
}

Localize& Localize::Term(engine::TextLabel& label, std::string_view term)
{
    Localize& l = Attach(label);
    l.m_Term = std::string(term);
    // OnLocalize prefers a compose function over a term, so an old one must be dropped here.
    l.m_Compose = nullptr;
    // Without this reset, a label holding someone else's text would refuse the new term.
    l.m_HasShown = false;
    l.OnLocalize();
    return l;
}

Localize& Localize::Compose(engine::TextLabel& label, std::function<std::string()> compose)
{
    Localize& l = Attach(label);
    l.m_Term.clear();
    l.m_Compose = std::move(compose);
    l.m_HasShown = false;
    l.OnLocalize();
    return l;
}

Localize* Localize::Of(const engine::TextLabel& label) { return label.GetObject().GetComponent<Localize>(); }

void Localize::OnLocalize()
{
    engine::TextLabel* label = m_Label.Get();
    if (!label) return;
    // Another writer took the label over since: its text is no longer ours to change.
    if (m_HasShown && label->GetText() != m_Shown) return;
    std::string text;
    if (m_Compose) {
        text = m_Compose();
    } else if (!m_Term.empty()) {
        text = engine::Localization::Translate(m_Term);
    } else {
        return;
    }
    ++s_Relabels;
    m_Shown = text;
    m_HasShown = true;
    label->SetText(std::move(text));
}
