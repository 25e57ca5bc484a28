#pragma once
// One hook of a link struct: it starts as its neutral answer (declared with it) and names the
// folder meant to fill it in the link ledger. Assigning a function fills it; assigning an empty
// one puts the neutral back. A second fill in the same install round keeps the first answer
// (and is logged once): see LinkLedger::Reset.
// A call costs what the std::function call costs. It tests true only once filled, so a caller
// may still take its own fallback while the owner has not answered.
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "foundation/links/LinkLedger.hpp"

template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;
    using Neutral = R (*)(Args...);

    // The neutral answer: nothing done, "none / no / zero".
    static R NeutralAnswer(Args...)
    {
        if constexpr (!std::is_void_v<R>) {
            static_assert(!std::is_reference_v<R>, "a hook answering a reference needs its own neutral answer");
            return R{};
        }
    }

    Hook(std::string_view name, std::string_view owner, Neutral neutral = &NeutralAnswer)
        : m_Fn(neutral), m_Neutral(neutral), m_Name(name)
    {
        LinkLedger::Declare(name, owner);
    }
    Hook(const Hook&) = default;
    Hook(Hook&&) = default;
    // Whole link structs are copied back and reset (tests): the ledger follows.
    Hook& operator=(const Hook& other)
    {
        m_Fn = other.m_Fn;
        m_Installed = other.m_Installed;
        m_Round = other.m_Round;
        LinkLedger::SetInstalled(m_Name, m_Installed);
        return *this;
    }
    Hook& operator=(Hook&& other) noexcept
    {
        m_Fn = std::move(other.m_Fn);
        m_Installed = other.m_Installed;
        m_Round = other.m_Round;
        LinkLedger::SetInstalled(m_Name, m_Installed);
        return *this;
    }
    Hook& operator=(Function fn)
    {
        if (!fn) {
            m_Fn = m_Neutral;
            m_Installed = false;
        } else if (m_Installed && m_Round == LinkLedger::InstallRound()) {
            LinkLedger::ReportSecondFill(m_Name);
            return *this;
        } else {
            m_Fn = std::move(fn);
            m_Installed = true;
            m_Round = LinkLedger::InstallRound();
        }
        LinkLedger::SetInstalled(m_Name, m_Installed);
        return *this;
    }

    R operator()(Args... args) const { return m_Fn(std::forward<Args>(args)...); }
    explicit operator bool() const { return m_Installed; }
    bool IsInstalled() const { return m_Installed; }
    std::string_view Name() const { return m_Name; }

private:
    Function m_Fn;
    Neutral m_Neutral;
    std::string_view m_Name;
    bool m_Installed = false;
    unsigned m_Round = 0;   // the install round of the fill
};
