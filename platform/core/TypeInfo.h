#pragma once

#include "platform/core/AnimationCurve.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/core/Vector4.h"

#include <any>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace platform
{

class Component;
class SceneObject;
struct TypeInfo;

enum class FieldType
{
    Bool,
    Int,
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Enum,
    ObjectRef,    // Ref<SceneObject>
    ComponentRef, // Ref<T> for a registered component T
    Curve,        // AnimationCurve
    Record,       // a nested record with its own field table
    List,         // std::vector of any of the above
};

const char* FieldTypeName(FieldType aType);

// Names of an enumeration's values, for reading and writing enumerations by name.
struct EnumInfo
{
    std::string name;
    std::vector<std::pair<std::string, int64_t>> values;

    const std::string* NameOf(int64_t aValue) const;
    bool ValueOf(std::string_view aName, int64_t& aValue) const;
};

// Specialise for each enumeration used in a field table:
//   template <> const EnumInfo& EnumInfoOf<MyEnum>() { static EnumInfo info{...}; return info; }
template <class E> const EnumInfo& EnumInfoOf();

// Operations on a std::vector field whose element type is known only at run time.
struct ListOps
{
    size_t (*size)(const void* aList);
    void (*resize)(void* aList, size_t aSize);
    void* (*at)(void* aList, size_t anIndex);
};

// Shape of a value: the field's own type, and for lists the element's.
struct ValueShape
{
    FieldType type = FieldType::Int;
    const EnumInfo* enumInfo = nullptr; // Enum
    const TypeInfo* refType = nullptr;  // ComponentRef target, Record type
    int64_t (*getEnum)(const void*) = nullptr;
    void (*setEnum)(void*, int64_t) = nullptr;
    Object* (*getRef)(const void*) = nullptr; // ObjectRef, ComponentRef
    void (*setRef)(void*, Object*) = nullptr; // the target must be of the reference's type
};

// One entry of a field table: a public member by its code name.
struct FieldInfo
{
    std::string name;
    ValueShape shape;
    ValueShape element; // List only
    ListOps listOps{};
    // From a pointer to the declaring table's class to the member.
    std::function<void*(void*)> address;
    // Copy-assigns the member's value (whole value, lists included).
    void (*copy)(void* aDestination, const void* aSource) = nullptr;

    FieldType Type() const { return shape.type; }
};

// Handler called by name for messages, delayed calls and animation events.
using MethodHandler = std::function<void(Component&, const std::any&)>;

// Run-time description of a component class, a settings record, or a plain class made by name.
struct TypeInfo
{
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::vector<FieldInfo> fields; // base class fields first, then the class's own in declaration order
    std::unordered_map<std::string, MethodHandler> methods;
    std::function<std::unique_ptr<Component>()> create; // components that can be added by name
    void* (*fromComponent)(Component*) = nullptr;       // Component* to the class's own address
    // Plain classes made by name (weapons, powers, controllers): the common base they are made as,
    // and a maker returning a new object already converted to that base.
    const std::type_info* factoryBase = nullptr;
    void* (*createPlain)() = nullptr;
    const std::type_info* cppType = nullptr; // the C++ class, to name it in registry errors

    bool IsA(const TypeInfo& anOther) const;
    const FieldInfo* FindField(std::string_view aName) const;
    // Looks in this class, then its bases.
    const MethodHandler* FindMethod(const std::string& aName) const;
};

// The one registry of every class the game finds or makes by name: components, settings records and
// plain classes. Each registers with one line in its source file:
//   DROVIK_REGISTER_COMPONENT(Rotator, [](auto& t) { t.Field("speed", &Rotator::speed); });
//   DROVIK_REGISTER_RECORD(FollowRecord, void, [](auto& t) { ... });
//   DROVIK_REGISTER_CLASS(Pistol, Weapon); // then Create<Weapon>("Pistol")
// A name belongs to one class: registering a second class under a taken name stops the program at
// start-up with a message naming both (otherwise which one a name built would depend on link order).
class TypeRegistry
{
public:
    static bool Register(const TypeInfo& anInfo);
    // None for an unknown name.
    static const TypeInfo* Find(std::string_view aName);
    static std::vector<const TypeInfo*> All();
};

// A new object of the plain class registered under aName, as its registered base. None when no class
// has that name or it was registered under another base (components are added by name with
// SceneObject::AddComponent instead).
template <class Base> std::unique_ptr<Base> Create(std::string_view aName)
{
    const TypeInfo* type = TypeRegistry::Find(aName);
    if (type == nullptr || type->createPlain == nullptr || type->factoryBase == nullptr ||
        *type->factoryBase != typeid(Base))
        return nullptr;
    return std::unique_ptr<Base>(static_cast<Base*>(type->createPlain()));
}

namespace detail
{
// Message handlers take their argument loosely: numbers convert between the numeric kinds (an
// integer parameter only takes whole values in its range, a bool takes non-zero), texts convert
// between the text kinds. Anything else is an error naming the method.
bool AnyAsNumber(const std::any& aValue, double& aNumber);
bool AnyAsText(const std::any& aValue, std::string& aText);
// A whole number in [aLowest, 2^aDigits): the type's range, bounds exact in a double.
bool FitsInteger(double aNumber, double aLowest, int aDigits);
[[noreturn]] void ThrowArgumentMismatch(const std::string& aMethod, const std::any& aValue,
                                        const char* aParameter);

template <class Arg> bool ConvertArgument(const std::any& aValue, Arg& anArg)
{
    if constexpr (std::is_same_v<Arg, bool>)
    {
        double number = 0.0;
        if (!AnyAsNumber(aValue, number))
            return false;
        anArg = number != 0.0;
        return true;
    }
    else if constexpr (std::is_floating_point_v<Arg>)
    {
        double number = 0.0;
        if (!AnyAsNumber(aValue, number))
            return false;
        anArg = static_cast<Arg>(number);
        return true;
    }
    else if constexpr (std::is_integral_v<Arg> || std::is_enum_v<Arg>)
    {
        using Integer =
            std::conditional_t<std::is_enum_v<Arg>, std::underlying_type<Arg>, std::type_identity<Arg>>;
        using I = typename Integer::type;
        double number = 0.0;
        if (!AnyAsNumber(aValue, number) ||
            !FitsInteger(number, static_cast<double>(std::numeric_limits<I>::lowest()),
                         std::numeric_limits<I>::digits))
            return false;
        anArg = static_cast<Arg>(static_cast<I>(number));
        return true;
    }
    else if constexpr (std::is_same_v<Arg, std::string>)
        return AnyAsText(aValue, anArg);
    else
        return false;
}

template <class Arg> constexpr const char* ParameterName()
{
    if constexpr (std::is_same_v<Arg, bool>)
        return "a bool";
    else if constexpr (std::is_same_v<Arg, float>)
        return "a float";
    else if constexpr (std::is_same_v<Arg, double>)
        return "a double";
    else if constexpr (std::is_integral_v<Arg>)
        return "an integer";
    else if constexpr (std::is_enum_v<Arg>)
        return "an enumeration";
    else if constexpr (std::is_same_v<Arg, std::string>)
        return "a text";
    else
        return "a value of its own type";
}
} // namespace detail

template <class T> struct IsVector : std::false_type
{
};
template <class T> struct IsVector<std::vector<T>> : std::true_type
{
    using Element = T;
};
template <class T> struct IsRef : std::false_type
{
};
template <class T> struct IsRef<Ref<T>> : std::true_type
{
    using Target = T;
};

template <class T> constexpr bool HasStaticType = requires
{
    T::StaticType();
};

template <class M> ValueShape ShapeOf()
{
    ValueShape s;
    if constexpr (std::is_same_v<M, bool>)
        s.type = FieldType::Bool;
    else if constexpr (std::is_enum_v<M>)
    {
        s.type = FieldType::Enum;
        s.enumInfo = &EnumInfoOf<M>();
        s.getEnum = [](const void* p) { return static_cast<int64_t>(*static_cast<const M*>(p)); };
        s.setEnum = [](void* p, int64_t v) { *static_cast<M*>(p) = static_cast<M>(v); };
    }
    else if constexpr (std::is_same_v<M, int>)
        s.type = FieldType::Int;
    else if constexpr (std::is_same_v<M, float>)
        s.type = FieldType::Float;
    else if constexpr (std::is_same_v<M, std::string>)
        s.type = FieldType::String;
    else if constexpr (std::is_same_v<M, Vector2>)
        s.type = FieldType::Vector2;
    else if constexpr (std::is_same_v<M, Vector3>)
        s.type = FieldType::Vector3;
    else if constexpr (std::is_same_v<M, Vector4>)
        s.type = FieldType::Vector4;
    else if constexpr (std::is_same_v<M, Quaternion>)
        s.type = FieldType::Quaternion;
    else if constexpr (std::is_same_v<M, Color>)
        s.type = FieldType::Color;
    else if constexpr (std::is_same_v<M, AnimationCurve>)
        s.type = FieldType::Curve;
    else if constexpr (IsRef<M>::value)
    {
        using Target = typename IsRef<M>::Target;
        s.getRef = [](const void* p) -> Object* { return static_cast<const M*>(p)->Get(); };
        s.setRef = [](void* p, Object* o) { *static_cast<M*>(p) = M(static_cast<Target*>(o)); };
        if constexpr (std::is_same_v<Target, SceneObject>)
            s.type = FieldType::ObjectRef;
        else
        {
            s.type = FieldType::ComponentRef;
            s.refType = &Target::StaticType();
        }
    }
    else if constexpr (HasStaticType<M>)
    {
        s.type = FieldType::Record;
        s.refType = &M::StaticType();
    }
    else
        static_assert(sizeof(M) == 0, "field type not supported by field tables");
    return s;
}

// Builds the field table and method table of class T, base class first.
template <class T> class TypeBuilder
{
public:
    TypeBuilder(TypeInfo& anInfo) : pInfo(anInfo) {}

    template <class M> TypeBuilder& Field(const char* aName, M T::*aMember)
    {
        FieldInfo f;
        f.name = aName;
        if constexpr (IsVector<M>::value)
        {
            using E = typename IsVector<M>::Element;
            f.shape.type = FieldType::List;
            f.element = ShapeOf<E>();
            f.listOps.size = [](const void* p) { return static_cast<const M*>(p)->size(); };
            f.listOps.resize = [](void* p, size_t n) { static_cast<M*>(p)->resize(n); };
            f.listOps.at = [](void* p, size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
        }
        else
            f.shape = ShapeOf<M>();
        f.address = [aMember](void* anObject) -> void* { return &(static_cast<T*>(anObject)->*aMember); };
        f.copy = [](void* aDst, const void* aSrc) { *static_cast<M*>(aDst) = *static_cast<const M*>(aSrc); };
        pInfo.fields.push_back(std::move(f));
        return *this;
    }

    // A handler taking no argument, or one argument read from the message's value.
    template <class R> TypeBuilder& Method(const char* aName, R (T::*aMethod)())
    {
        pInfo.methods[aName] = [aMethod](Component& c, const std::any&) { (Cast(c).*aMethod)(); };
        return *this;
    }
    // A value of another kind is converted as detail::ConvertArgument says, or refused with an error
    // naming the method (the handler is then not called); no value at all passes the default.
    template <class R, class A> TypeBuilder& Method(const char* aName, R (T::*aMethod)(A))
    {
        using Arg = std::decay_t<A>;
        pInfo.methods[aName] = [aMethod, name = std::string(aName)](Component& c, const std::any& aValue)
        {
            if (const Arg* v = std::any_cast<Arg>(&aValue))
            {
                (Cast(c).*aMethod)(*v);
                return;
            }
            Arg converted{};
            if (aValue.has_value() && !detail::ConvertArgument(aValue, converted))
                detail::ThrowArgumentMismatch(name, aValue, detail::ParameterName<Arg>());
            (Cast(c).*aMethod)(converted);
        };
        return *this;
    }

private:
    static T& Cast(Component& c) { return *static_cast<T*>(T::StaticType().fromComponent(&c)); }
    TypeInfo& pInfo;
};

namespace detail
{
// Copies the base's table into the derived one, adapting addresses to the derived class.
template <class T, class Base> void InheritFields(TypeInfo& anInfo, const TypeInfo& aBase)
{
    anInfo.base = &aBase;
    for (const FieldInfo& f : aBase.fields)
    {
        FieldInfo copy = f;
        auto baseAddress = f.address;
        copy.address = [baseAddress](void* anObject) -> void*
        { return baseAddress(static_cast<Base*>(static_cast<T*>(anObject))); };
        anInfo.fields.push_back(std::move(copy));
    }
}

template <class T, class Base, class Fn> TypeInfo MakeComponentType(const char* aName, Fn&& aDescribe)
{
    TypeInfo info;
    info.name = aName;
    info.isComponent = true;
    info.cppType = &typeid(T);
    if constexpr (!std::is_same_v<Base, void>)
        InheritFields<T, Base>(info, Base::StaticType());
    info.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        info.create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
    TypeBuilder<T> builder(info);
    aDescribe(builder);
    return info;
}

template <class T, class Base, class Fn> TypeInfo MakeRecordType(const char* aName, Fn&& aDescribe)
{
    TypeInfo info;
    info.name = aName;
    info.cppType = &typeid(T);
    if constexpr (!std::is_same_v<Base, void>)
        InheritFields<T, Base>(info, Base::StaticType());
    TypeBuilder<T> builder(info);
    aDescribe(builder);
    return info;
}
template <class T, class Base> const TypeInfo& PlainType(const char* aName)
{
    static_assert(std::is_base_of_v<Base, T>, "a class is made by name as one of its bases");
    static_assert(std::has_virtual_destructor_v<Base>,
                  "the base is deleted through, so needs a virtual destructor");
    static const TypeInfo info = [aName]
    {
        TypeInfo t;
        t.name = aName;
        t.cppType = &typeid(T);
        t.factoryBase = &typeid(Base);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t.createPlain = []() -> void* { return static_cast<Base*>(new T()); };
        return t;
    }();
    return info;
}
} // namespace detail

} // namespace platform

// Inside a component class: its run-time type. Leaves the class at public access.
#define DROVIK_COMPONENT(ClassName, BaseName)                                                                \
public:                                                                                                      \
    using Super = BaseName;                                                                                  \
    static const ::platform::TypeInfo& StaticType();                                                         \
    const ::platform::TypeInfo& GetTypeInfo() const override                                                 \
    {                                                                                                        \
        return StaticType();                                                                                 \
    }

// Inside a plain settings record: its field table.
#define DROVIK_RECORD(ClassName)                                                                             \
public:                                                                                                      \
    static const ::platform::TypeInfo& StaticType();

// In the class's source file. DESCRIBE is a lambda taking a TypeBuilder<ClassName>&.
#define DROVIK_REGISTER_COMPONENT(ClassName, ...)                                                            \
    const ::platform::TypeInfo& ClassName::StaticType()                                                      \
    {                                                                                                        \
        static const ::platform::TypeInfo info =                                                             \
            ::platform::detail::MakeComponentType<ClassName, ClassName::Super>(#ClassName, __VA_ARGS__);     \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const bool drovikRegistered_##ClassName =                                        \
        ::platform::TypeRegistry::Register(ClassName::StaticType())

#define DROVIK_REGISTER_RECORD(ClassName, BaseName, ...)                                                     \
    const ::platform::TypeInfo& ClassName::StaticType()                                                      \
    {                                                                                                        \
        static const ::platform::TypeInfo info =                                                             \
            ::platform::detail::MakeRecordType<ClassName, BaseName>(#ClassName, __VA_ARGS__);                \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const bool drovikRegistered_##ClassName =                                        \
        ::platform::TypeRegistry::Register(ClassName::StaticType())

// In a plain class's source file: makes ClassName creatable by name as a BaseName, with
// platform::Create<BaseName>("ClassName").
#define DROVIK_REGISTER_CLASS(ClassName, BaseName)                                                           \
    [[maybe_unused]] static const bool drovikRegistered_##ClassName =                                        \
        ::platform::TypeRegistry::Register(::platform::detail::PlainType<ClassName, BaseName>(#ClassName))

#define DROVIK_NO_FIELDS [](auto&) {}
