#pragma once
// Fixed-length history: index 0 is the oldest entry, size - 1 the newest; places not yet filled are empty.
#include <optional>
#include <utility>
#include <vector>

template <class T>
class SlidingBuffer {
public:
    explicit SlidingBuffer(int size) : m_Buffer(static_cast<size_t>(size > 0 ? size : 0)), m_Size(size > 0 ? size : 0) {}

    void Push(T obj)
    {
        if (m_Size == 0) return;
        for (int i = 0; i + 1 < m_Size; ++i) m_Buffer[static_cast<size_t>(i)] = std::move(m_Buffer[static_cast<size_t>(i + 1)]);
        m_Buffer[static_cast<size_t>(m_Size - 1)] = std::move(obj);
    }

    int GetNum(const T& obj) const
    {
        int n = 0;
        for (const auto& e : m_Buffer) n += (e && *e == obj) ? 1 : 0;
        return n;
    }

    // Non-empty entries newer than the newest one equal to obj (all of them when none is equal).
    int GetNumSince(const T& obj) const
    {
        int n = 0;
        for (int i = m_Size - 1; i >= 0; --i) {
            const auto& e = m_Buffer[static_cast<size_t>(i)];
            if (!e) continue;
            if (*e == obj) return n;
            ++n;
        }
        return n;
    }

    // From index size - 1 - startOffset toward the front in steps of step, while entries equal obj.
    int GetNumConsecutive(const T& obj, int startOffset, int step) const
    {
        if (step <= 0) step = 1;
        int n = 0;
        for (int i = m_Size - 1 - startOffset; i >= 0; i -= step) {
            const auto& e = m_Buffer[static_cast<size_t>(i)];
            if (!e || !(*e == obj)) break;
            ++n;
        }
        return n;
    }

    const std::vector<std::optional<T>>& GetBuffer() const { return m_Buffer; }
    int Size() const { return m_Size; }

private:
    std::vector<std::optional<T>> m_Buffer;
    int m_Size = 0;
};
