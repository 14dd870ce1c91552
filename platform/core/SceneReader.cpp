/*
 * Turns scene and template JSON into detached trees of SceneObjects. ReadScene and
 * ReadTemplateText parse the text, then ReadRoot walks each node: MakeObject creates the object or
 * clones a cached template, the parent adopts it, and FillObject applies its keys and recurses
 * into its children. Fields that point at other objects are only collected on the way and are
 * resolved once the whole tree of that text stands. A thread-local LoadBudget, opened by the
 * outermost LoadScope, limits objects, depth and template nesting across a load, so it must exist
 * before MakeObject, AddModel or Spend runs. Bad input ends in a ContentError, and the partly
 * built trees are released as the exception unwinds.
 */
#include "platform/core/SceneReader.h"

#include "platform/core/Component.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Errors.h"
#include "platform/core/FieldJson.h"
#include "platform/core/JsonRead.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Limits.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <fmt/format.h>
#include <map>
#include <utility>

namespace platform
{

namespace
{
using json = nlohmann::json;
using limits::kMaxObjectDepth;
using limits::kMaxObjectsPerLoad;
using limits::kMaxTemplateNesting;

// A template as read once: the prototype and what instantiating it costs.
struct TemplateEntry
{
    std::unique_ptr<SceneObject> prototype;
    size_t objects = 0; // in the prototype's tree
    int height = 0;     // levels of objects in it, the prototype itself being one
    // A template that uses no other has 1; one that uses it has 2.
    int nesting = 0;    // templates inside each other in it, itself included
};

// Holds one entry per template file for the life of the process or until Templates::Clear.
// FindTemplate hands out pointers into it, which works because inserting into a std::map leaves
// existing nodes where they are; a container that relocates its elements would break those
// pointers. An entry with a null prototype marks a template that is still being read.
std::map<std::string, TemplateEntry, std::less<>>& TemplateCache()
{
    static std::map<std::string, TemplateEntry, std::less<>> cache;
    return cache;
}

// One load: a scene or template read with every template read on the way. Bounds what a few bytes of
// nested templates can make.
struct LoadBudget
{
    size_t objects = 0;    // made so far, template prototypes included
    // Set only while MakeObject reads a template; 0 for the outermost file.
    int outerDepth = 0;    // levels of objects above the file being read now
    int templateChain = 0; // templates being read inside each other now
};
// Null between loads. It points at the pOwn of the outermost live LoadScope on this thread, so
// loads on different threads count separately.
thread_local LoadBudget* gBudget = nullptr;

// The outermost read owns the budget; nested template reads share it.
class LoadScope
{
public:
    LoadScope()
    {
        if (gBudget == nullptr)
            gBudget = &pOwn;
    }
    // A nested scope finds that the pointer is not its own and leaves it, so the counts last until
    // the outermost scope ends.
    ~LoadScope()
    {
        if (gBudget == &pOwn)
            gBudget = nullptr;
    }
    // Not copyable, because gBudget may hold the address of pOwn inside this very object.
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    LoadBudget pOwn;
};

struct ReadContext
{
    std::string file;
    std::vector<PendingReference> references;
    // Runs parallel to references: both have the same length after each field is read.
    std::vector<const SceneObject*> referenceOwners; // the object whose field holds each reference
    std::vector<SceneObject*> roots;
    int nesting = 1; // this file's template nesting, itself included
};

// Where an object is in the file, for error texts only: the path is joined when an error is thrown, so
// deep trees with long names cost nothing to read.
struct Place
{
    const SceneObject* object = nullptr; // the object, or the parent of one not made yet
    std::string_view below;              // the name of the one not made yet, or an override's child path
};

// Collects names from the object up to its root and joins them in reverse: "Sight" below object
// "Gun", whose parent is "Player", gives "Player/Gun/Sight". The views borrow the objects' names,
// which stay put until the path is built.
std::string PathOf(const Place& aPlace)
{
    std::vector<std::string_view> names;
    if (!aPlace.below.empty())
        names.push_back(aPlace.below);
    for (const SceneObject* o = aPlace.object; o != nullptr; o = o->GetParent())
        names.push_back(o->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it)
    {
        if (!path.empty())
            path += '/';
        path += *it;
    }
    return path;
}

// The path starts at the root of the tree being read. Inside a template it is therefore relative
// to that template, and the message carries the template's name instead of the file that uses it.
[[noreturn]] void Fail(const ReadContext& aContext, const Place& aPath, const std::string& aWhat)
{
    const std::string path = PathOf(aPath);
    throw ContentError(fmt::format("{}: {}: {}", aContext.file, path.empty() ? "(root)" : path, aWhat));
}

Vector3 ReadVector(const json& aJson, const ReadContext& aContext, const Place& aPath, const char* aKey)
{
    // The array and size tests come first because indexing a const json array past its end is
    // undefined.
    if (!aJson.is_array() || aJson.size() != 3 || !aJson[0].is_number() || !aJson[1].is_number() ||
        !aJson[2].is_number())
        Fail(aContext, aPath, fmt::format("\"{}\" must be an array of three numbers", aKey));
    float parts[3] = {};
    for (size_t i = 0; i < 3; ++i)
    {
        // A JSON number can be larger than a float can hold; such a value is refused instead of
        // being stored as something else.
        const std::optional<float> number = JsonFloat(aJson[i]);
        if (!number)
            Fail(aContext, aPath,
                 fmt::format("\"{}\": {} is out of range for a float", aKey, aJson[i].dump()));
        parts[i] = *number;
    }
    return Vector3(parts[0], parts[1], parts[2]);
}

// Adds or edits components from a list. Without aMergeIntoExisting each entry other than Transform
// makes a new component, so two entries of one type give two. With it, the existing component of
// that type is edited and only a missing one is created, which is what template clones and
// overrides need. Transform always means the one the object already has.
void ApplyComponents(SceneObject& anObject, const json& aList, ReadContext& aContext, const Place& aPath,
                     bool aMergeIntoExisting)
{
    if (!aList.is_array())
        Fail(aContext, aPath, "\"components\" must be an array");
    for (const json& entry : aList)
    {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            Fail(aContext, aPath, "each component needs a \"type\" name");
        const std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::Find(typeName);
        if (type == nullptr || !type->isComponent)
            Fail(aContext, aPath, fmt::format("component type \"{}\" is not registered", typeName));
        Component* component = nullptr;
        if (typeName == "Transform")
            component = anObject.GetTransform();
        else if (aMergeIntoExisting)
            component = anObject.GetComponent(*type);
        if (component == nullptr)
        {
            if (!type->create)
                Fail(aContext, aPath, fmt::format("component type \"{}\" cannot be added", typeName));
            component = anObject.AttachComponent(type->create());
        }
        // Fields are read and written relative to this pointer, not to the Component pointer, so
        // the conversion must come before the first ReadField.
        void* self = type->fromComponent(component);
        auto readField = [&](const std::string& aKey, const json& aValue)
        {
            const FieldInfo* field = type->FindField(aKey);
            if (field == nullptr)
                Fail(aContext, aPath, fmt::format("{} has no field \"{}\"", typeName, aKey));
            // The field reader names the field; the file and object path are put in front here, only
            // when it fails.
            try
            {
                ReadField(*field, self, aValue, fmt::format("{}.{}", typeName, aKey), aContext.references);
            }
            catch (const ContentError& e)
            {
                Fail(aContext, aPath, e.what());
            }
            // ReadField may have added no reference, one or several. Growing the owners to the
            // same length gives each new one this object: going from 4 references to 6 appends it
            // twice.
            aContext.referenceOwners.resize(aContext.references.size(), &anObject);
        };
        // nlohmann::json keeps object keys sorted, so fields are applied in key order and not in
        // the order they were written.
        for (auto& [key, value] : entry.items())
        {
            if (key == "type")
                continue;
            if (key == "fields")
            {
                // The form dumps use; it also reaches fields named "type" or "enabled".
                if (!value.is_object())
                    Fail(aContext, aPath, fmt::format("{}.fields must be an object", typeName));
                for (auto& [fieldKey, fieldValue] : value.items())
                    readField(fieldKey, fieldValue);
                continue;
            }
            if (key == "enabled")
            {
                if (!value.is_boolean())
                    Fail(aContext, aPath, fmt::format("{}.enabled must be true or false", typeName));
                component->SetEnabled(value.get<bool>());
                continue;
            }
            readField(key, value);
        }
    }
}

// Writes only the keys that are present, so on a clone or an override target everything else keeps
// the template's value. The name goes first, so later errors on this object already show the new
// one.
void ApplyPlacement(SceneObject& anObject, const json& aNode, ReadContext& aContext, const Place& aPath)
{
    if (aNode.contains("name"))
    {
        if (!aNode["name"].is_string())
            Fail(aContext, aPath, "\"name\" must be a string");
        anObject.name = aNode["name"].get<std::string>();
    }
    if (aNode.contains("tag"))
    {
        if (!aNode["tag"].is_string())
            Fail(aContext, aPath, "\"tag\" must be a string");
        anObject.tag = aNode["tag"].get<std::string>();
    }
    if (aNode.contains("layer"))
    {
        const json& layer = aNode["layer"];
        // Stays at -1 for a value that is neither an integer nor a string, and JsonInt falls back
        // to -1 as well, so such input ends in the range check below.
        int number = -1;
        if (layer.is_number_integer())
            number = JsonInt(layer).value_or(-1);
        else if (layer.is_string())
            number = LayerMask::NameToLayer(layer.get<std::string>());
        // 0 to 31 are the accepted layers. The message dumps the value with the replace handler
        // because dump throws on invalid UTF-8 by default, which would hide this error behind
        // another.
        if (number < 0 || number > 31)
            Fail(aContext, aPath,
                 fmt::format("unknown layer {}", layer.dump(-1, ' ', false, json::error_handler_t::replace)));
        anObject.layer = number;
    }
    Transform* t = anObject.GetTransform();
    if (aNode.contains("position"))
        t->localPosition = ReadVector(aNode["position"], aContext, aPath, "position");
    if (aNode.contains("rotation"))
        t->localRotation = Quaternion::Euler(ReadVector(aNode["rotation"], aContext, aPath, "rotation"));
    if (aNode.contains("scale"))
        t->localScale = ReadVector(aNode["scale"], aContext, aPath, "scale");
    if (aNode.contains("active"))
    {
        if (!aNode["active"].is_boolean())
            Fail(aContext, aPath, "\"active\" must be true or false");
        anObject.SetActive(aNode["active"].get<bool>());
    }
    if (aNode.contains("survive") && aNode["survive"].is_boolean() && aNode["survive"].get<bool>())
        Lifecycle::MarkSurvives(anObject);
}

const TemplateEntry* FindTemplate(std::string_view aPath);
void Measure(const SceneObject& aRoot, TemplateEntry& anEntry);

// An empty function means that no reader is installed; AddModel then refuses any "model" key.
SceneReader::ModelReader& InstalledModelReader()
{
    static SceneReader::ModelReader reader;
    return reader;
}

// Counts objects against the load's budget before they are made.
void Spend(size_t aCount, const ReadContext& aContext, const Place& aPath, const std::string* aTemplate)
{
    LoadBudget& budget = *gBudget;
    // Compares with what is left instead of adding, so a huge aCount cannot wrap around. The
    // subtraction cannot wrap either, since the count grows only after this check and so stays
    // within the limit. With 90 of 100 used, 10 more pass and 11 fail.
    if (aCount > kMaxObjectsPerLoad - budget.objects)
        Fail(aContext, aPath,
             aTemplate != nullptr
                 ? fmt::format("template \"{}\" passes the limit of {} objects per load", *aTemplate,
                               kMaxObjectsPerLoad)
                 : fmt::format("passes the limit of {} objects per load", kMaxObjectsPerLoad));
    budget.objects += aCount;
}

// Makes the object of aNode at aDepth (a root is 1) of this file: a fresh one or a template's clone.
std::unique_ptr<SceneObject> MakeObject(const json& aNode, const SceneObject* aParent, int aDepth,
                                        ReadContext& aContext, bool& aFromTemplate)
{
    if (!aNode.is_object())
        Fail(aContext, Place{aParent, {}}, "each object must be a JSON object");
    const std::string* name = aNode.contains("name") && aNode["name"].is_string()
                                  ? &aNode["name"].get_ref<const std::string&>()
                                  : nullptr;
    // The object does not exist yet, so errors name its parent plus the name from the JSON. The
    // view borrows the string in the parsed document, which outlives this call.
    const Place here{aParent, name != nullptr ? std::string_view(*name) : std::string_view()};
    LoadBudget& budget = *gBudget;
    // Depth in the finished tree, not just in this file. The check happens before FillObject
    // descends further, so it also bounds the recursion of the two functions.
    const int depth = budget.outerDepth + aDepth;
    if (depth > kMaxObjectDepth)
        Fail(aContext, here, fmt::format("objects nested deeper than {} levels", kMaxObjectDepth));
    aFromTemplate = aNode.contains("template");
    if (!aFromTemplate)
    {
        Spend(1, aContext, here, nullptr);
        // The fallback name remains when the node has no "name" key, because ApplyPlacement writes
        // only keys that are there.
        return SceneObject::CreateDetached(name == nullptr || name->empty() ? "Object" : *name);
    }
    if (!aNode["template"].is_string())
        Fail(aContext, Place{aParent, {}}, "\"template\" must be a resource path");
    const std::string& templatePath = aNode["template"].get_ref<const std::string&>();
    // A template read from here starts below this object's parent.
    const int outer = budget.outerDepth;
    // The template's root takes the place of this object, so one level less lies above it. For an
    // instance at depth 3 this is 2, and the template's root, at level 1 of its own file, comes
    // out at 3 again.
    budget.outerDepth = depth - 1;
    const TemplateEntry* entry = nullptr;
    try
    {
        entry = FindTemplate(templatePath);
    }
    catch (...)
    {
        budget.outerDepth = outer;
        throw;
    }
    // Restored here and in the handler above, since the siblings still to be read count their
    // depth from the old value.
    budget.outerDepth = outer;
    if (entry == nullptr)
        Fail(aContext, here, fmt::format("template \"{}\" not found", templatePath));
    // A cached template is not read again, so its depth has to be checked for this place too. The
    // 1 is taken off because its root is this object: depth 3 and height 4 reach level 6.
    if (depth + entry->height - 1 > kMaxObjectDepth)
        Fail(
            aContext, here,
            fmt::format("template \"{}\" is {} levels deep and here passes the limit of {} levels of objects",
                        templatePath, entry->height, kMaxObjectDepth));
    // The deepest template used decides: using ones of nesting 1 and 2 makes this file 3.
    aContext.nesting = std::max(aContext.nesting, entry->nesting + 1);
    // The clone costs its full size on top of what reading the prototype cost. A template of 10
    // plain objects takes 20 from the budget if it is first read in this load, and 10 for each
    // further use.
    Spend(entry->objects, aContext, here, &templatePath);
    return entry->prototype->CloneDetached();
}

// Clones the top nodes of the model named at aPathValue in as the first children of anObject.
void AddModel(SceneObject& anObject, const json& aPathValue, int aDepth, ReadContext& aContext)
{
    const Place here{&anObject, {}};
    if (!aPathValue.is_string())
        Fail(aContext, here, "\"model\" must be a resource path");
    const std::string& path = aPathValue.get_ref<const std::string&>();
    const SceneReader::ModelReader& reader = InstalledModelReader();
    if (!reader)
        Fail(aContext, here, fmt::format("model \"{}\": models are not read by this program", path));
    const SceneObject* model = nullptr;
    try
    {
        model = reader(path);
    }
    catch (const ContentError& e)
    {
        // Thrown again through Fail, so the message also says which object asked for the model.
        Fail(aContext, here, e.what());
    }
    if (model == nullptr)
        Fail(aContext, here, fmt::format("model \"{}\" not found", path));
    const int depth = gBudget->outerDepth + aDepth;
    // Every node is measured and paid for before the first one is cloned, so an oversized model is
    // refused without copying anything. The model's own root is neither cloned nor counted. Its
    // nodes sit one level below anObject, hence no minus 1 here: depth 2 and height 3 reach level
    // 5.
    for (const auto& node : model->Children())
    {
        TemplateEntry size;
        Measure(*node, size);
        if (depth + size.height > kMaxObjectDepth)
            Fail(aContext, here,
                 fmt::format("model \"{}\" here passes the limit of {} levels of objects", path,
                             kMaxObjectDepth));
        Spend(size.objects, aContext, here, &path);
    }
    for (const auto& node : model->Children())
        anObject.AdoptDetachedChild(node->CloneDetached());
}

// Fills an object made by MakeObject, already in its place in the tree, from its node.
void FillObject(SceneObject& anObject, const json& aNode, int aDepth, bool aFromTemplate,
                ReadContext& aContext)
{
    static const char* known[] = {"name",     "tag",       "layer",   "position", "rotation",
                                  "scale",    "active",    "survive", "template", "components",
                                  "children", "overrides", "model"};
    const Place here{&anObject, {}};
    // Checked before anything is applied, so a misspelled key is an error and not silently
    // ignored.
    for (auto& [key, value] : aNode.items())
    {
        bool ok = false;
        for (const char* k : known)
            ok = ok || key == k;
        if (!ok)
            Fail(aContext, here, fmt::format("unknown key \"{}\"", key));
    }
    ApplyPlacement(anObject, aNode, aContext, here);
    // Comes before "children", so the model's nodes precede the children listed in this node.
    if (aNode.contains("model"))
        AddModel(anObject, aNode["model"], aDepth, aContext);
    // A clone already carries the template's components, so its entries edit those; a fresh object
    // gets new ones.
    if (aNode.contains("components"))
        ApplyComponents(anObject, aNode["components"], aContext, here, aFromTemplate);
    if (aNode.contains("children"))
    {
        if (!aNode["children"].is_array())
            Fail(aContext, here, "\"children\" must be an array");
        for (const json& childNode : aNode["children"])
        {
            bool childFromTemplate = false;
            std::unique_ptr<SceneObject> made =
                MakeObject(childNode, &anObject, aDepth + 1, aContext, childFromTemplate);
            // Taken before the move: the parent then owns the object, but its address stays the
            // same.
            SceneObject& child = *made;
            // In the tree before it is filled, so its errors can name its whole path.
            anObject.AdoptDetachedChild(std::move(made));
            FillObject(child, childNode, aDepth + 1, childFromTemplate, aContext);
        }
    }
    // Last, so that the paths can reach the clone's children as well as those added by "model" and
    // "children" above.
    if (aNode.contains("overrides"))
    {
        if (!aFromTemplate || !aNode["overrides"].is_object())
            Fail(aContext, here, "\"overrides\" is an object of child paths, on template instances only");
        for (auto& [childPath, change] : aNode["overrides"].items())
        {
            SceneObject* target = anObject.FindChild(childPath);
            if (target == nullptr)
                Fail(aContext, here, fmt::format("override target \"{}\" not found", childPath));
            const Place targetPlace{&anObject, childPath};
            ApplyPlacement(*target, change, aContext, targetPlace);
            // Merging, because the target exists already and may have the component being changed.
            if (change.contains("components"))
                ApplyComponents(*target, change["components"], aContext, targetPlace, true);
        }
    }
}

// Both calls get depth 1, as a root is the first level of its file.
std::unique_ptr<SceneObject> ReadRoot(const json& aNode, ReadContext& aContext)
{
    bool fromTemplate = false;
    std::unique_ptr<SceneObject> root = MakeObject(aNode, nullptr, 1, aContext, fromTemplate);
    FillObject(*root, aNode, 1, fromTemplate, aContext);
    return root;
}

// Finds an object by a path whose first part is a root's name: "Player/Gun" looks for "Gun" under
// the root "Player". Roots may share a name, so when one lacks the rest of the path the search
// goes on with the next. A path without a slash yields the first root of that name, and null means
// no match.
SceneObject* FindInFile(const ReadContext& aContext, const std::string& aPath)
{
    const size_t slash = aPath.find('/');
    const std::string rootName = aPath.substr(0, slash);
    for (SceneObject* root : aContext.roots)
    {
        if (root->name != rootName)
            continue;
        if (slash == std::string::npos)
            return root;
        if (SceneObject* found = root->FindChild(aPath.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// Must run after all roots of the file are filled and listed in the context, because a field may
// point at an object that appears later. Each context holds the references of one file only, so a
// path cannot reach from a template into the scene that uses it.
void ResolveReferences(ReadContext& aContext)
{
    for (size_t i = 0; i < aContext.references.size(); ++i)
    {
        PendingReference& ref = aContext.references[i];
        const Place owner{aContext.referenceOwners[i], {}};
        SceneObject* target = FindInFile(aContext, ref.path);
        if (target == nullptr)
            Fail(aContext, owner, fmt::format("{}: no object at \"{}\" in this file", ref.where, ref.path));
        // An object field takes the target itself; any other takes the component of the field's
        // type on that target, which must be there.
        if (ref.shape.type == FieldType::ObjectRef)
            ref.shape.setRef(ref.address, target);
        else
        {
            Component* component = target->GetComponent(*ref.shape.refType);
            if (component == nullptr)
                Fail(aContext, owner,
                     fmt::format("{}: \"{}\" has no {} component", ref.where, ref.path,
                                 ref.shape.refType->name));
            ref.shape.setRef(ref.address, component);
        }
    }
}

// Levels and objects of a finished tree, without recursion.
void Measure(const SceneObject& aRoot, TemplateEntry& anEntry)
{
    // Objects still to visit, each with its level. The order of visits does not matter for a count
    // and a maximum.
    std::vector<std::pair<const SceneObject*, int>> open{{&aRoot, 1}};
    anEntry.objects = 0;
    anEntry.height = 0;
    while (!open.empty())
    {
        auto [object, level] = open.back();
        open.pop_back();
        ++anEntry.objects;
        anEntry.height = std::max(anEntry.height, level);
        for (const auto& child : object->Children())
            open.emplace_back(child.get(), level + 1);
    }
}

std::unique_ptr<SceneObject> ReadTemplateText(const std::string& aText, const std::string& aFileName,
                                              int& aNesting)
{
    // Opens a budget when called through ReadTemplate on its own; below another load it shares
    // that one.
    LoadScope scope;
    const json doc = ParseJson(aText, aFileName);
    ReadContext context;
    context.file = aFileName;
    // Accepts the node either under an "object" key or as the document itself.
    const json& node = doc.is_object() && doc.contains("object") ? doc["object"] : doc;
    auto root = ReadRoot(node, context);
    context.roots.push_back(root.get());
    ResolveReferences(context);
    aNesting = context.nesting;
    return root;
}

// Returns the cached template, reading it on first use. Null means that no file was found or that
// the template is still being read further up the call chain; failures to read or parse throw. The
// result belongs to the cache.
const TemplateEntry* FindTemplate(std::string_view aPath)
{
    // Keyed by the file found, so "Prefabs/X" and "X" share one prototype.
    auto& cache = TemplateCache();
    auto file = ResolveContent("Prefabs", aPath);
    if (!file)
        return nullptr;
    const std::string key = file->lexically_normal().string();
    // A null prototype is the placeholder put in below, so a template that contains itself,
    // directly or through others, gets null here and MakeObject reports it as not found.
    if (auto it = cache.find(key); it != cache.end())
        return it->second.prototype ? &it->second : nullptr;
    const std::string name(aPath);
    std::string reason;
    auto text = ReadWholeFile(*file, &reason);
    if (!text)
        throw ContentError(fmt::format("{}: cannot read the template: {}", name, reason));
    // Needed before the budget is touched, since Templates::Get can call this outside any load.
    LoadScope scope;
    LoadBudget& budget = *gBudget;
    // Stops a chain of first reads before it recurses further. Cached templates do not add to this
    // count, so the finished nesting is checked again below.
    if (budget.templateChain >= kMaxTemplateNesting)
        throw ContentError(
            fmt::format("{}: more than {} templates inside each other", name, kMaxTemplateNesting));
    // An empty entry first, so a template that contains itself is refused instead of recursing.
    cache.emplace(key, TemplateEntry{});
    TemplateEntry entry;
    ++budget.templateChain;
    try
    {
        entry.prototype = ReadTemplateText(*text, name, entry.nesting);
    }
    catch (...)
    {
        --budget.templateChain;
        // Removes the placeholder; otherwise later requests would take the template for one still
        // being read and get null.
        cache.erase(key);
        throw;
    }
    --budget.templateChain;
    // Catches nesting that came from the cache: with a limit of 4, a template using a cached one
    // of nesting 4 has 5 itself, though only one was being read.
    if (entry.nesting > kMaxTemplateNesting)
    {
        cache.erase(key);
        throw ContentError(
            fmt::format("{}: more than {} templates inside each other", name, kMaxTemplateNesting));
    }
    Measure(*entry.prototype, entry);
    // Fills the placeholder in place. The pointer returned stays valid while other templates are
    // added, until the cache is cleared.
    TemplateEntry& stored = cache[key];
    stored = std::move(entry);
    return &stored;
}
} // namespace

// Reads all roots first and resolves references across them afterwards, so one root may refer to
// another. The caller owns the result; an exception leaves it with nothing.
std::vector<std::unique_ptr<SceneObject>> SceneReader::ReadScene(const std::string& aText,
                                                                 const std::string& aFileName)
{
    LoadScope scope;
    const json doc = ParseJson(aText, aFileName);
    ReadContext context;
    context.file = aFileName;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
        throw ContentError(fmt::format("{}: a scene is an object with an \"objects\" array", aFileName));
    std::vector<std::unique_ptr<SceneObject>> roots;
    for (const json& node : doc["objects"])
    {
        roots.push_back(ReadRoot(node, context));
        // The raw pointer stays good when the vector grows, because only the unique_ptr moves, not
        // the object.
        context.roots.push_back(roots.back().get());
    }
    ResolveReferences(context);
    return roots;
}

// The tree belongs to the caller and is not put in the cache, though templates it uses are.
std::unique_ptr<SceneObject> SceneReader::ReadTemplate(const std::string& aText, const std::string& aFileName)
{
    int nesting = 0;
    return ReadTemplateText(aText, aFileName, nesting);
}

// Returns the reader installed before, so a caller can put it back later.
SceneReader::ModelReader SceneReader::SetModelReader(ModelReader aReader)
{
    return std::exchange(InstalledModelReader(), std::move(aReader));
}

// Gives the shared prototype itself, still owned by the cache, or null as FindTemplate does.
const SceneObject* Templates::Get(std::string_view aPath)
{
    const TemplateEntry* entry = FindTemplate(aPath);
    return entry != nullptr ? entry->prototype.get() : nullptr;
}

// Destroys the prototypes, so pointers obtained from Get must not be used afterwards, and this
// must not run while a template is being read.
void Templates::Clear()
{
    TemplateCache().clear();
}

} // namespace platform
