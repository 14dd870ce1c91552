#pragma once

#include <algorithm>
#include <vector>

namespace platform
{

// Every live instance of a render component class, in creation order. Components enter on construction and
// leave on destruction, so the list never holds a dead pointer whichever engine owned them; callers filter
// by the components' own state.
template <class T> class InstanceList
{
public:
    static void Add(T* anInstance) { Items().push_back(anInstance); }
    static void Remove(T* anInstance)
    {
        auto& items = Items();
        auto it = std::find(items.begin(), items.end(), anInstance);
        if (it != items.end())
            items.erase(it);
    }
    // Enabled instances on active objects in the running world.
    static std::vector<T*> Active()
    {
        std::vector<T*> found;
        for (T* item : Items())
            if (item->IsActiveAndEnabled())
                found.push_back(item);
        return found;
    }

private:
    // Never destroyed: components held by other statics (the template cache's prototypes) leave this list
    // from their destructors at exit, after a function-local list would already be gone.
    static std::vector<T*>& Items()
    {
        static auto* items = new std::vector<T*>();
        return *items;
    }
};

} // namespace platform
