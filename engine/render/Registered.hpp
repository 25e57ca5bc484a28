#pragma once
// Engine-internal: every existing instance of a component type, so the render system reads them
// without walking the scene. Instances register when made and leave when deleted; order is arbitrary.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Registered {
public:
    // Iterates the instances as T* (stored as bases: a T is not yet a T while it registers).
    class View {
    public:
        class Iterator {
        public:
            explicit Iterator(typename std::vector<Registered*>::const_iterator it) : m_It(it) {}
            T* operator*() const { return static_cast<T*>(*m_It); }
            Iterator& operator++()
            {
                ++m_It;
                return *this;
            }
            bool operator!=(const Iterator& o) const { return m_It != o.m_It; }

        private:
            typename std::vector<Registered*>::const_iterator m_It;
        };
        explicit View(const std::vector<Registered*>& list) : m_List(list) {}
        Iterator begin() const { return Iterator(m_List.begin()); }
        Iterator end() const { return Iterator(m_List.end()); }
        size_t size() const { return m_List.size(); }

    private:
        const std::vector<Registered*>& m_List;
    };
    static View Instances() { return View(List()); }

protected:
    Registered()
    {
        m_Index = List().size();
        List().push_back(this);
    }
    ~Registered()
    {
        std::vector<Registered*>& list = List();
        Registered* last = list.back();
        list[m_Index] = last;
        last->m_Index = m_Index;
        list.pop_back();
    }
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;

private:
    static std::vector<Registered*>& List()
    {
        static auto* list = new std::vector<Registered*>();   // outlives every static owner of a component
        return *list;
    }
    size_t m_Index = 0;
};

} // namespace engine
