// What a widget does when used: handlers authored in content, each naming an object, optionally
// a component type, an operation and a fixed argument,
//   {"target": "@/GameManager", "type": "game_starter", "operation": "start_level", "arg": 3}
// and listeners that code adds at run time. An object argument is written {"object": "@/path"}.
// The type "GameObject" with the operation "set_active" and a bool switches the target object
// itself (menus showing and hiding panels).
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/codec.h"
#include "engine/core/message.h"
#include "engine/core/ref.h"

namespace bv {

class GameObject;

struct UiBinding {
    static constexpr const char* kObjectType = "GameObject";

    Ref<GameObject> target;
    std::string type;  // empty: the first component of the target answering the operation
    std::string operation;
    Arg arg;  // none: the widget passes its own value, if it has one
};

template <>
struct Codec<UiBinding> {
    static void read(const Json& j, UiBinding& v, LoadContext& ctx);
    static Json write(const UiBinding& v);
};

// Calls each binding in order, from `source` (the widget's object). The binding's own argument
// wins over `value`. A binding whose target or operation is missing is skipped with a log line
// naming the widget; the others still run.
void invoke_bindings(const std::vector<UiBinding>& bindings, const GameObject& source, const Arg& value = {});

// Listeners added at run time, by id.
template <class... A>
class UiListeners {
public:
    using Listener = std::function<void(A...)>;

    int add(Listener listener) {
        items_.emplace_back(++last_id_, std::move(listener));
        return last_id_;
    }
    // False when no listener has that id (already removed, or never added).
    bool remove(int id) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (it->first == id) {
                items_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { items_.clear(); }
    [[nodiscard]] std::size_t size() const { return items_.size(); }

    // Runs the listeners there were when the call began: one that adds or removes listeners
    // changes the next notification, not this one.
    void notify(A... args) const {
        const std::vector<std::pair<int, Listener>> snapshot = items_;
        for (const auto& [id, listener] : snapshot) listener(args...);
    }

private:
    std::vector<std::pair<int, Listener>> items_;
    int last_id_ = 0;
};

}  // namespace bv
