// A component type that must exist once: the first look-up adopts the one placed in the scene
// (renaming its object to the type name) or makes a fresh object that survives scene changes.
// Two placed copies are an authoring error: both are destroyed and a fresh one is made.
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
    static T* _mInstance;

    static T& mInstance(bv::Engine& engine) {
        if (_mInstance) return *_mInstance;
        std::vector<T*> found = engine.find_objects_of_type<T>();
        if (found.size() == 1) {
            _mInstance = found.front();
            _mInstance->game_object().set_name(T::static_type_name());
            return *_mInstance;
        }
        if (found.size() > 1) {
            bv::log_error(std::string("You have more than one ") + T::static_type_name() +
                          " in the scene. You only need 1, it's a singleton!");
            for (T* t : found) engine.destroy(t->game_object());
        }
        bv::GameObject& made = engine.create_object(T::static_type_name());
        made.set_survives_scene_changes(true);
        _mInstance = &made.template add_component<T>();
        return *_mInstance;
    }

    // Stores `value` when it is a T, else clears the instance.
    static void set_mInstance(bv::Component* value) { _mInstance = dynamic_cast<T*>(value); }

    static void register_instance_static() {
        bv::add_static(bv::StaticEntry{std::string(T::static_type_name()) + "._mInstance",
                                       [] { _mInstance = nullptr; },
                                       [] { return bv::Json(_mInstance != nullptr); }});
    }

    void on_destroy() override {
        if (_mInstance == this) _mInstance = nullptr;
    }
};

template <class T>
T* Singleton<T>::_mInstance = nullptr;

}  // namespace game
