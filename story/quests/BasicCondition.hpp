#pragma once
// A condition that joins the next one in a list with AND or OR. A list resolves with AND binding
// tighter than OR: [A and, B or, C] is (A and B) or C; the last condition's operator is ignored.
#include <vector>

class BasicCondition {
public:
    enum class LOGICAL_OPERATOR : int { OR = 0, AND = 1 };

    virtual ~BasicCondition() = default;
    virtual bool IsMet() const = 0;
    virtual LOGICAL_OPERATOR GetLogicalOperator() const = 0;

    // An absent or empty list is true. Every member of a group is evaluated, even after one fails:
    // a condition may be read for its side effects by no one, but the order of reads stays fixed.
    template <class Condition>
    static bool Resolve(const std::vector<Condition>* list)
    {
        if (!list || list->empty()) return true;
        const size_t count = list->size();
        size_t start = 0;
        while (start < count) {
            bool groupMet = true;
            size_t i = start;
            for (;; ++i) {
                const BasicCondition& condition = (*list)[i];
                if (!condition.IsMet()) groupMet = false;
                if (condition.GetLogicalOperator() != LOGICAL_OPERATOR::AND || i + 1 == count) break;
            }
            if (groupMet) return true;
            start = i + 1;
        }
        return false;
    }
    template <class Condition>
    static bool Resolve(const std::vector<Condition>& list)
    {
        return Resolve(&list);
    }
};
