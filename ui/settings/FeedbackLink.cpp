/*
 * Holds the feedback hooks in one instance, built on first use.
 */
#include "ui/settings/FeedbackLink.hpp"

namespace FeedbackLink {
Hooks& Get()
{
    static Hooks hooks;
    return hooks;
}
} // namespace FeedbackLink
