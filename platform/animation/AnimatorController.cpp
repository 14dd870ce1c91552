/*
 * Turns the JSON text of an animation controller into an AnimatorController and keeps the parsed
 * results for sharing. Load looks in the cache first, then reads the text, hands it to Parse and
 * stores what comes back. Parse reads through Get and ObjectList, which settle absent keys and
 * wrong types, and then checks that names used inside the document lead somewhere. Errors travel
 * as ContentError up to Load, which logs them and returns null, while a direct caller of Parse has
 * to catch them itself.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/core/Errors.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"
#include "platform/storage/Resources.h"

#include <fmt/format.h>
#include <map>
#include <nlohmann/json.hpp>

namespace platform
{

namespace
{
using json = nlohmann::json;

// The default stands in only for an absent key. A key that is present but holds null or another
// unsuitable type throws, so a mistyped value is not quietly replaced. The JSON library's
// exception is rethrown as ContentError, the one type Load catches, with aWhere giving the place.
template <class T> T Get(const json& anObject, const char* aKey, T aDefault, const std::string& aWhere)
{
    auto it = anObject.find(aKey);
    if (it == anObject.end())
        return aDefault;
    try
    {
        return it->get<T>();
    }
    catch (const json::exception&)
    {
        throw ContentError(fmt::format("{}: \"{}\" has the wrong type", aWhere, aKey));
    }
}

// The list under aKey, empty when absent; anything but a list of objects is an error.
const json& ObjectList(const json& anObject, const char* aKey, const std::string& aWhere)
{
    // Static because the function returns a reference: a local array would be gone before the
    // caller's loop read it.
    static const json none = json::array();
    auto it = anObject.find(aKey);
    if (it == anObject.end())
        return none;
    if (!it->is_array())
        throw ContentError(fmt::format("{}: \"{}\" must be a list", aWhere, aKey));
    for (const json& entry : *it)
        if (!entry.is_object())
            throw ContentError(fmt::format("{}: each entry of \"{}\" is an object", aWhere, aKey));
    // This refers into anObject, so the caller must keep that document alive while looping. Parse
    // does so by holding doc until it returns.
    return *it;
}

// The transparent comparator std::less<> lets Load search with a string_view without building a
// string first. The map is created on first use and shared by Load and ClearCache.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}
} // namespace

// With duplicate names the first state wins. The pointer is into the states vector, so adding to
// that vector can invalidate it.
const AnimatorState* AnimatorLayer::FindState(std::string_view aName) const
{
    for (const AnimatorState& s : states)
        if (s.name == aName)
            return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view aName) const
{
    for (const AnimatorParameter& p : parameters)
        if (p.name == aName)
            return &p;
    return nullptr;
}

// Builds the controller in one pass, and the first error throws away the whole of it, so callers
// never get a partly filled one. Parameters have to be read before layers, because blend axes and
// enterOn are checked against them.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const std::string& aText,
                                                                    const std::string& aName)
{
    const json doc = ParseJson(aText, aName);
    if (!doc.is_object())
        throw ContentError(fmt::format("{}: an animation controller is a JSON object", aName));

    auto controller = std::make_shared<AnimatorController>();
    controller->name = aName;
    for (const json& p : ObjectList(doc, "parameters", aName))
    {
        const std::string where = fmt::format("{}: parameters", aName);
        AnimatorParameter parameter;
        parameter.name = Get<std::string>(p, "name", "", where);
        const std::string type = Get<std::string>(p, "type", "bool", where);
        if (type == "bool")
            parameter.type = AnimatorParameterType::Bool;
        else if (type == "float")
            parameter.type = AnimatorParameterType::Float;
        else
            throw ContentError(
                fmt::format("{}: parameter \"{}\" has unknown type \"{}\"", aName, parameter.name, type));
        // A bool parameter's default is kept as a float too. The JSON library converts true to 1
        // and false to 0 here, so both true and 1 are accepted.
        parameter.defaultValue = Get<float>(p, "default", 0.0f, where);
        if (parameter.name.empty())
            throw ContentError(where + ": a parameter needs a name");
        controller->parameters.push_back(std::move(parameter));
    }
    for (const json& l : ObjectList(doc, "layers", aName))
    {
        AnimatorLayer layer;
        // The layer is appended only at the end of the loop body, so the current size is its
        // zero-based index: errors in the second layer say "layer 1".
        const std::string layerWhere = fmt::format("{}: layer {}", aName, controller->layers.size());
        layer.name = Get<std::string>(l, "name", "", layerWhere);
        layer.weight = Get<float>(l, "weight", 1.0f, layerWhere);
        layer.defaultState = Get<std::string>(l, "defaultState", "", layerWhere);
        for (const json& s : ObjectList(l, "states", layerWhere))
        {
            AnimatorState state;
            state.name = Get<std::string>(s, "name", "", layerWhere);
            const std::string where = fmt::format("{}: state \"{}\"", layerWhere, state.name);
            state.length = Get<float>(s, "length", 1.0f, where);
            if (state.length <= 0.0f)
                throw ContentError(where + ": length must be above 0");
            state.loop = Get<bool>(s, "loop", false, where);
            state.enterOn = Get<std::string>(s, "enterOn", "", where);
            state.next = Get<std::string>(s, "next", "", where);
            state.rootSpeed = Get<float>(s, "rootSpeed", 0.0f, where);
            for (const json& e : ObjectList(s, "events", where))
            {
                AnimationEvent event;
                event.time = Get<float>(e, "time", 0.0f, where);
                event.function = Get<std::string>(e, "function", "", where);
                event.argument = Get<std::string>(e, "argument", "", where);
                if (event.function.empty())
                    throw ContentError(where + ": an event needs a function");
                state.events.push_back(std::move(event));
            }
            state.clip = Get<std::string>(s, "clip", "", where);
            state.fade = Get<float>(s, "fade", 0.15f, where);
            // Written as a negated range so that a NaN would fail as well. Both -0.1 and 1000000
            // are rejected, 0 is accepted.
            if (!(state.fade >= 0.0f && state.fade < 1e6f))
                throw ContentError(where + ": fade must be 0 or more seconds");
            if (auto blend = s.find("blend"); blend != s.end())
            {
                if (!blend->is_object())
                    throw ContentError(where + ": \"blend\" must be an object");
                const std::string blendWhere = where + ": blend";
                state.blendX = Get<std::string>(*blend, "x", "", blendWhere);
                state.blendY = Get<std::string>(*blend, "y", "", blendWhere);
                for (const std::string* axis : {&state.blendX, &state.blendY})
                {
                    const AnimatorParameter* p = controller->FindParameter(*axis);
                    // An axis left out is allowed and stays empty. One that is named must be a
                    // declared float parameter; a bool one is refused.
                    if (!axis->empty() && (p == nullptr || p->type != AnimatorParameterType::Float))
                        throw ContentError(
                            fmt::format("{}: \"{}\" is not a float parameter", blendWhere, *axis));
                }
                for (const json& m : ObjectList(*blend, "motions", blendWhere))
                {
                    BlendMotion motion;
                    motion.clip = Get<std::string>(m, "clip", "", blendWhere);
                    // A motion without a position sits at the origin, while a list such as [1] or
                    // [0, 1, 2] fails the size check below, which also guards the reads of at[0]
                    // and at[1].
                    const auto at = Get<std::vector<float>>(m, "position", {0.0f, 0.0f}, blendWhere);
                    if (motion.clip.empty() || at.size() != 2)
                        throw ContentError(blendWhere + ": each motion has a clip and a position [x, y]");
                    motion.x = at[0];
                    motion.y = at[1];
                    state.blend.push_back(std::move(motion));
                }
            }
            if (!state.enterOn.empty() && controller->FindParameter(state.enterOn) == nullptr)
                throw ContentError(
                    fmt::format("{}: enterOn names no parameter \"{}\"", where, state.enterOn));
            layer.states.push_back(std::move(state));
        }
        // Without a defaultState the first listed state is used: states "Idle", "Run" give "Idle".
        // A layer with no states keeps an empty default, which the next check lets through.
        if (layer.defaultState.empty() && !layer.states.empty())
            layer.defaultState = layer.states.front().name;
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) == nullptr)
            throw ContentError(fmt::format("{}: no default state \"{}\"", layerWhere, layer.defaultState));
        // This waits until the layer's states are all read, so a state may name one listed after
        // it, or itself. The search stays within the layer, so next cannot lead to another one.
        for (const AnimatorState& s : layer.states)
            if (!s.next.empty() && layer.FindState(s.next) == nullptr)
                throw ContentError(fmt::format("{}: state \"{}\" goes to a missing state \"{}\"", layerWhere,
                                               s.name, s.next));
        controller->layers.push_back(std::move(layer));
    }
    return controller;
}

// Failures are not cached, so asking again for a missing or broken controller reads and logs
// again, and can succeed once the content is mended.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view aName)
{
    auto& cache = Cache();
    if (auto it = cache.find(aName); it != cache.end())
        return it->second;
    auto text = Resources::LoadText(ResourceKind::Animations(), aName);
    if (!text)
    {
        Log::Error(fmt::format("[Animator] Animation controller \"{}\" not found", aName));
        return nullptr;
    }
    try
    {
        auto controller = Parse(*text, std::string(aName));
        cache.emplace(std::string(aName), controller);
        return controller;
    }
    catch (const ContentError& e)
    {
        Log::Error(fmt::format("[Animator] {}", e.what()));
        return nullptr;
    }
}

// Controllers already handed out live on through their shared pointers. Later Load calls parse
// afresh, so old and new copies of one name can exist side by side.
void AnimatorController::ClearCache()
{
    Cache().clear();
}

} // namespace platform
