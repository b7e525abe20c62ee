#pragma once
// Base of everything that lives in a scene and can be destroyed: scene objects
// and components. A Ref to it reads as gone once the engine destroyed it.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Exceptions.h"

namespace Engine {

struct LifeToken {
    bool alive = true;
};

// The token is made when the first reference or tie asks for it: most objects and
// components of a big world never get one, and a token each was an allocation (and a
// free at teardown) for every one of them.
class Object {
public:
    Object() = default;
    virtual ~Object() {
        if (lifeToken) lifeToken->alive = false;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<LifeToken>& Token() const {
        if (!lifeToken) {
            lifeToken = std::make_shared<LifeToken>();
            lifeToken->alive = !destroyed;
        }
        return lifeToken;
    }
    bool IsAlive() const { return !destroyed; }

protected:
    void MarkDestroyed() {
        destroyed = true;
        if (lifeToken) lifeToken->alive = false;
    }

private:
    mutable std::shared_ptr<LifeToken> lifeToken;
    bool destroyed = false;
};

// A weak reference. Empty, or pointing at an object the engine destroyed, it
// converts to false; dereferencing it then raises MissingReferenceException.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (!target) return;
        const Object* object;
        if constexpr (std::is_base_of_v<Object, T>) object = target;
        else object = dynamic_cast<const Object*>(target);
        if (object) token = object->Token();
        else ptr = nullptr;
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.Raw()), token(other.RawToken()) {}

    explicit operator bool() const { return ptr && token && token->alive; }
    bool IsGone() const { return !static_cast<bool>(*this); }

    // The target, or nullptr when empty or destroyed.
    T* Get() const { return *this ? ptr : nullptr; }

    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset() {
        ptr = nullptr;
        token.reset();
    }

    // Unchecked access for conversions and containers keyed by identity.
    T* Raw() const { return ptr; }
    const std::shared_ptr<LifeToken>& RawToken() const { return token; }

    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    T& Checked() const {
        if (!ptr) throw MissingReferenceException("The reference is empty.");
        if (!token || !token->alive)
            throw MissingReferenceException("The object of this reference has been destroyed but is still accessed.");
        return *ptr;
    }

    T* ptr = nullptr;
    std::shared_ptr<LifeToken> token;
};

}  // namespace Engine
