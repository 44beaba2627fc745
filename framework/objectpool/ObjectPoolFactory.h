#pragma once
// Makes object pools for wrapper types given at run time (the by-type creation forms). C++ cannot
// instantiate ObjectPool<T> from a type found at run time, so each wrapper type that is used by type
// registers its pool once: with VOVAVAZURAV_REGISTER_OBJECT_POOL_TYPE(ns::Wrapper) in its .cpp, or by any
// generic (ObjectPool<T>) creation form, which registers T on first use.

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Type.h"
#include "framework/base/VovavAzuravException.h"
#include "framework/objectpool/ObjectBase.h"
#include "framework/objectpool/ObjectPool.h"
#include "framework/objectpool/ObjectPoolBase.h"

namespace VovavAzurav {

class ObjectPoolFactory {
public:
    using Create = std::unique_ptr<ObjectPoolBase> (*)(std::string name, bool allowMultiSpawn,
                                                       float autoReleaseInterval, int capacity, float expireTime,
                                                       int priority);

    // T's registered type, after checking that T declares its own ENGINE_TYPE (a subclass without one
    // would be filed under its base); raises "Object type '{0}' is invalid." otherwise.
    template <class T> static const engine::Type& CheckedType() {
        const engine::Type& type = T::StaticType();
        if (type.TypeIndex() != typeid(T)) {
            throw VovavAzuravException(
                Utility::Text::Format("Object type '{0}' is invalid.", detail::ReadableTypeName(typeid(T))));
        }
        return type;
    }

    // Registers ObjectPool<T> as the pool of T's registered type; returns that type.
    template <class T> static const engine::Type& Register() {
        const engine::Type& type = CheckedType<T>();
        Register(type, &Make<T>);
        return type;
    }
    static void Register(const engine::Type& objectType, Create create);
    // The pool maker of the type; null when none is registered.
    static Create Find(const engine::Type& objectType);

private:
    template <class T>
    static std::unique_ptr<ObjectPoolBase> Make(std::string name, bool allowMultiSpawn, float autoReleaseInterval,
                                                int capacity, float expireTime, int priority) {
        return std::make_unique<ObjectPool<T>>(std::move(name), allowMultiSpawn, autoReleaseInterval, capacity,
                                               expireTime, priority);
    }
};

} // namespace VovavAzurav

// At namespace scope in the wrapper's .cpp, after its ENGINE_REGISTER_TYPE line.
#define VOVAVAZURAV_REGISTER_OBJECT_POOL_TYPE(Class)                                                                   \
    [[maybe_unused]] static const bool ENGINE_DETAIL_CONCAT(s_objectPoolType_, __LINE__) =                             \
        (::VovavAzurav::ObjectPoolFactory::Register<Class>(), true);
