// Weak references to engine-owned objects and components. A reference reads as null once its
// target has been destroyed, so components keep references only while both live.
#pragma once

#include <memory>

namespace bv {

// Base of everything a Ref can point at: holds the token whose expiry marks destruction.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    virtual ~Lifetime() = default;

    [[nodiscard]] std::weak_ptr<char> lifetime_token() const { return token_; }

protected:
    // Called by the engine when the object is swept; references turn null from here on.
    void end_lifetime() { token_.reset(); }

private:
    std::shared_ptr<char> token_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) token_ = static_cast<const Lifetime*>(target)->lifetime_token();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const { return token_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    void reset() {
        ptr_ = nullptr;
        token_.reset();
    }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<char> token_;
};

}  // namespace bv
