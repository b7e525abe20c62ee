#pragma once
// Base of a scene component of which one instance is expected (the screen controller, the
// sound manager). A subclass that overrides Awake or OnDestroy calls the base's.
#include "engine/scene/Component.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "utils/TypeName.h"

namespace Tessaloom::Gorvex::Utils {

template <class T>
class Singleton : public Engine::Component {
public:
    // The live instance, or nullptr.
    static T* Instance() { return instance.Get(); }
    // A second live instance is logged as an error and replaces the first anyway.
    static void SetInstance(T* value) {
        if (instance && value)
            Engine::Log::Error("There is another instance of " + ShortTypeName(typeid(T)) + " object in the scene.");
        instance = Engine::Ref<T>(value);
    }

    void Awake() override { SetInstance(static_cast<T*>(this)); }
    // Clears the slot without checking that it holds this instance.
    void OnDestroy() override { instance.Reset(); }

private:
    static inline Engine::Ref<T> instance;
};

}  // namespace Tessaloom::Gorvex::Utils
