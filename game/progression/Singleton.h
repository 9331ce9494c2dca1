// A component type that must exist once: the first look-up adopts the one placed in the scene
// (renaming its object to the type name) or makes a fresh object that survives scene changes.
// Two placed copies are an authoring error: both are destroyed and a fresh one is made. The
// instance is held weakly, so one whose engine or scene went away is never handed out.
#pragma once

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace game {

template <class T>
class Singleton : public bv::Component {
public:
    static bv::Ref<T> _mInstance;

    static T& mInstance(bv::Engine& engine) {
        if (T* kept = _mInstance.get()) return *kept;
        std::vector<T*> found = engine.find_objects_of_type<T>();
        if (found.size() == 1) {
            _mInstance = found.front();
            found.front()->game_object().set_name(T::static_type_name());
            return *found.front();
        }
        if (found.size() > 1) {
            bv::log_error(std::string("You have more than one ") + T::static_type_name() +
                          " in the scene. You only need 1, it's a singleton!");
            for (T* t : found) engine.destroy(t->game_object());
        }
        bv::GameObject& made = engine.create_object(T::static_type_name());
        made.set_survives_scene_changes(true);
        T& fresh = made.template add_component<T>();
        _mInstance = &fresh;
        return fresh;
    }

    // Stores `value` when it is a T, else clears the instance.
    static void set_mInstance(bv::Component* value) { _mInstance = bv::Ref<T>(dynamic_cast<T*>(value)); }

    static void register_instance_static() {
        bv::add_static(bv::StaticEntry{std::string(T::static_type_name()) + "._mInstance", [] { _mInstance.reset(); },
                                       [] { return bv::Json(_mInstance.get() != nullptr); }});
    }

    void on_destroy() override {
        if (_mInstance.get() == this) _mInstance.reset();
    }
};

template <class T>
bv::Ref<T> Singleton<T>::_mInstance;

}  // namespace game
