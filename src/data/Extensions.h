#pragma once
#include <utility>

class Extensions {
public:
    // Calls action once for each element of ie, in order.
    template <typename Sequence, typename Action>
    static void ForEach(Sequence&& ie, Action&& action) {
        for (auto&& element : ie) action(element);
    }
};
