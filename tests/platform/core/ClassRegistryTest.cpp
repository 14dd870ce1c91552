/*
 * Checks that plain classes can be made from a name and the base they were registered under, and
 * that two classes cannot share a name. The registrations at namespace scope put Torch and Sprint
 * into the registry that Create and TypeRegistry::Find then search. A lookup that fails gives
 * null, while a clash of names ends the process.
 */
#include "platform/core/TypeInfo.h"
#include "tests/platform/core/Recorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace platform;

namespace
{
// Plain classes made by name through their base, as weapons and powers are.
class Gadget
{
public:
    virtual ~Gadget() = default;
    virtual std::string Use() const = 0;
};
class Torch : public Gadget
{
public:
    std::string Use() const override { return "light"; }
};
class Power
{
public:
    virtual ~Power() = default;
};
class Sprint : public Power
{
};
DROVIK_REGISTER_CLASS(Torch, Gadget);
DROVIK_REGISTER_CLASS(Sprint, Power);
} // namespace

TEST(ClassRegistry, OneRegistryMakesPlainClassesByNameThroughTheirBase)
{
    std::unique_ptr<Gadget> torch = Create<Gadget>("Torch");
    ASSERT_NE(torch, nullptr);
    EXPECT_EQ(torch->Use(), "light");
    EXPECT_NE(Create<Gadget>("Torch"), torch) << "a new object each time";
    EXPECT_NE(Create<Power>("Sprint"), nullptr);

    EXPECT_EQ(Create<Gadget>("Nothing"), nullptr) << "unknown name";
    EXPECT_EQ(Create<Power>("Torch"), nullptr) << "registered under another base";
    EXPECT_EQ(Create<Gadget>("Recorder"), nullptr) << "a component is added to an object, not made";

    // Components, records and plain classes are found in the same registry.
    ASSERT_NE(TypeRegistry::Find("Torch"), nullptr);
    ASSERT_NE(TypeRegistry::Find("Recorder"), nullptr);
    EXPECT_TRUE(TypeRegistry::Find("Recorder")->isComponent);
    EXPECT_EQ(TypeRegistry::Find("Nothing"), nullptr);
}

TEST(ClassRegistryDeathTest, ASecondClassUnderATakenNameStopsTheProgramNamingBoth)
{
    TypeInfo impostor;
    impostor.name = "Torch";
    impostor.cppType = &typeid(Sprint);
    // The death check runs Register in a child process, so the registry of this process keeps the
    // real Torch and the lookup below still finds it. The clash is a taken name with a different
    // cppType.
    EXPECT_DEATH(TypeRegistry::Register(impostor),
                 "Class name \"Torch\" is taken by .*Torch; .*Sprint cannot have it too");
    // The same class registered again is harmless.
    EXPECT_TRUE(TypeRegistry::Register(*TypeRegistry::Find("Torch")));
}
