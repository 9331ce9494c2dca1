// The locator for engine services (settings store, audio device, ad service, URL opener, ...).
// A service interface S offers `static std::unique_ptr<S> make_default()`, a harmless default
// that get<S>() creates on first use, so tests only install what they look at.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace bv {

class Services {
public:
    template <class S>
    S& get() {
        auto it = items_.find(typeid(S));
        if (it == items_.end()) {
            std::shared_ptr<S> made(S::make_default());
            it = items_.emplace(typeid(S), std::shared_ptr<void>(made, made.get())).first;
        }
        return *static_cast<S*>(it->second.get());
    }
    template <class S>
    void set(std::unique_ptr<S> service) {
        std::shared_ptr<S> shared(std::move(service));
        items_[typeid(S)] = std::shared_ptr<void>(shared, shared.get());
    }
    template <class S>
    [[nodiscard]] bool has() const {
        return items_.contains(typeid(S));
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

}  // namespace bv
