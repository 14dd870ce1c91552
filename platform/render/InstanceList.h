#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace platform
{

// Every live instance of a render component class, in creation order. Components enter on construction and
// leave on destruction, so the list never holds a dead pointer whichever engine owned them; callers filter
// by the components' own state. A city holds many thousands of renderers (and their templates as many
// again), so leaving is constant time: the slot is emptied and the list closed up once half of it is holes.
template <class T> class InstanceList
{
public:
    static void Add(T* anInstance)
    {
        Store& store = Items();
        store.index[anInstance] = store.items.size();
        store.items.push_back(anInstance);
    }
    static void Remove(T* anInstance)
    {
        Store& store = Items();
        auto& index = store.index;
        auto& items = store.items;
        const auto it = index.find(anInstance);
        if (it == index.end())
            return;
        items[it->second] = nullptr;
        index.erase(it);
        if (index.size() * 2 < items.size())
        {
            std::size_t kept = 0;
            for (T* item : items)
                if (item != nullptr)
                {
                    index[item] = kept;
                    items[kept++] = item;
                }
            items.resize(kept);
        }
    }
    // Enabled instances on active objects in the running world.
    static std::vector<T*> Active()
    {
        std::vector<T*> found;
        for (T* item : Items().items)
            if (item != nullptr && item->IsActiveAndEnabled())
                found.push_back(item);
        return found;
    }

private:
    struct Store
    {
        std::vector<T*> items;                     // creation order, nullptr where one has left
        std::unordered_map<T*, std::size_t> index; // slot of each live instance
    };
    // Never destroyed: components held by other statics (the template cache's prototypes) leave this list
    // from their destructors at exit, after a function-local list would already be gone.
    static Store& Items()
    {
        static auto* store = new Store();
        return *store;
    }
};

} // namespace platform
