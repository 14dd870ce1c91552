/*
 * Keeps the list of cameras and the active one, creates or adopts cameras, and changes their
 * settings by name. A new camera has its data bound from the set "Default", then its script is
 * initialised, and then it is registered, which decides whether it becomes active. Later changes
 * first resolve a camera to its script, with null standing for the active one, and then reach the
 * fields through type descriptions. The list holds handles that can turn empty when a camera is
 * destroyed, so empty ones are swept out before cameras are counted.
 */
#include "camera/CameraManager.h"

#include "camera/CameraData.h"
#include "camera/CameraScript.h"
#include "core/Data.h"
#include "core/GameData.h"
#include "core/GenericFunctionsScript.h"
#include "core/Loader.h"
#include "platform/core/Application.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageEffect.h"

#include <algorithm>
#include <array>

using platform::Ref;
using platform::SceneObject;

// The numbers must match the order of the enumerators in STATES, because WriteField hands the
// number found for a name straight to setEnum: "Mimic" gives 2, which is STATES::Mimic. The table
// is built on the first call and shared after that.
template <> const platform::EnumInfo& platform::EnumInfoOf<CameraManager::STATES>()
{
    static EnumInfo info{"CameraManager.STATES", {{"None", 0}, {"Follow", 1}, {"Mimic", 2}, {"Free", 3}}};
    return info;
}

std::vector<Ref<SceneObject>> CameraManager::cameraList;
Ref<SceneObject> CameraManager::activeCamera;
Ref<CameraScript> CameraManager::activeCameraScript;

namespace
{
bool IsTouchOrWeb()
{
    return GameData::mobile || platform::Application::PlatformName() == "web";
}

// The settings dictionary of a camera set; nullptr when "Cameras" has no such entry.
const Dictionary* FindSet(const std::string& aSet)
{
    // The section is fetched with At and has to exist, while the set is looked up with Find, so
    // each caller decides what an unknown name means: AddCamera throws, AdoptCamera goes on with
    // the defaults and UpdateSettings warns. The returned pointer owns nothing; the settings data
    // keeps the dictionary alive.
    const DicEntry& cameras = Data::Shared->At("Cameras");
    const DicEntry* entry = cameras.d()->Find(aSet);
    return entry != nullptr ? entry->d().get() : nullptr;
}

// Writes aValue into the field if its type fits; false when it does not.
bool WriteField(const platform::FieldInfo& aField, void* aRecord, const std::any& aValue)
{
    using platform::FieldType;
    // aRecord must be of the type that aField was found in, since the address is worked out from
    // it. FindSetting returns the two as a pair for this reason.
    void* member = aField.address(aRecord);
    // The pointer form of any_cast matches the stored type exactly and gives null otherwise, so
    // each accepted number type needs its own test. A bool, for example, is refused for a number
    // field.
    auto number = [&](double& anOut)
    {
        if (const float* f = std::any_cast<float>(&aValue))
            anOut = *f;
        else if (const double* d = std::any_cast<double>(&aValue))
            anOut = *d;
        else if (const int* i = std::any_cast<int>(&aValue))
            anOut = *i;
        else
            return false;
        return true;
    };
    // A string literal passed as the value is stored as const char*, not as std::string, so both
    // are tried. The output is written only on a match, which leaves the field untouched when the
    // value is of another type.
    auto text = [&](std::string& anOut)
    {
        if (const std::string* s = std::any_cast<std::string>(&aValue))
            anOut = *s;
        else if (const char* const* c = std::any_cast<const char*>(&aValue))
            anOut = *c;
        else
            return false;
        return true;
    };
    switch (aField.Type())
    {
    case FieldType::Bool:
        if (const bool* b = std::any_cast<bool>(&aValue))
        {
            *static_cast<bool*>(member) = *b;
            return true;
        }
        return false;
    case FieldType::Int:
    case FieldType::Float:
    {
        double value = 0.0;
        if (!number(value))
            return false;
        // The cast drops the fraction towards zero: 2.9 is stored as 2 and -2.9 as -2.
        if (aField.Type() == FieldType::Int)
            *static_cast<int*>(member) = static_cast<int>(value);
        else
            *static_cast<float*>(member) = static_cast<float>(value);
        return true;
    }
    case FieldType::String:
        return text(*static_cast<std::string*>(member));
    case FieldType::Vector2:
        if (const auto* v = std::any_cast<platform::Vector2>(&aValue))
        {
            *static_cast<platform::Vector2*>(member) = *v;
            return true;
        }
        return false;
    case FieldType::Vector3:
        if (const auto* v = std::any_cast<platform::Vector3>(&aValue))
        {
            *static_cast<platform::Vector3*>(member) = *v;
            return true;
        }
        return false;
    case FieldType::Quaternion:
        if (const auto* q = std::any_cast<platform::Quaternion>(&aValue))
        {
            *static_cast<platform::Quaternion*>(member) = *q;
            return true;
        }
        return false;
    case FieldType::Color:
        if (const auto* c = std::any_cast<platform::Color>(&aValue))
        {
            *static_cast<platform::Color*>(member) = *c;
            return true;
        }
        return false;
    case FieldType::Enum:
    {
        std::string name;
        int64_t value = 0;
        // An unknown enumerator name returns before setEnum, so the field keeps its value.
        if (text(name))
        {
            if (!aField.shape.enumInfo->ValueOf(name, value))
                return false;
        }
        else if (const auto* state = std::any_cast<CameraManager::STATES>(&aValue))
            value = static_cast<int64_t>(*state);
        else
            return false;
        aField.shape.setEnum(member, value);
        return true;
    }
    case FieldType::ObjectRef:
    case FieldType::ComponentRef:
    {
        // Object fields take an object, its transform, a handle to either, or nothing.
        SceneObject* object = nullptr;
        platform::Transform* transform = nullptr;
        if (const auto* o = std::any_cast<SceneObject*>(&aValue))
            object = *o;
        else if (const auto* t = std::any_cast<platform::Transform*>(&aValue))
            transform = *t;
        else if (const auto* ro = std::any_cast<Ref<SceneObject>>(&aValue))
            object = ro->Get();
        else if (const auto* rt = std::any_cast<Ref<platform::Transform>>(&aValue))
            transform = rt->Get();
        else if (!std::any_cast<std::nullptr_t>(&aValue))
            return false;
        // Whichever of the two was given, the other is derived from it, so the same values suit
        // both kinds of field. For nullptr or an empty handle both stay null, and the reference is
        // cleared below.
        if (object != nullptr && transform == nullptr)
            transform = object->GetTransform();
        if (transform != nullptr && object == nullptr)
            object = transform->GetSceneObject();
        // Among component references only Transform fields can be written, recognised by comparing
        // the address of the type description. ReadField has the same limit.
        if (aField.Type() == FieldType::ObjectRef)
            aField.shape.setRef(member, object);
        else if (aField.shape.refType == &platform::Transform::StaticType())
            aField.shape.setRef(member, transform);
        else
            return false;
        return true;
    }
    default:
        return false;
    }
}

// The counterpart of WriteField. The result holds exactly the field's own type, so the reader has
// to cast to that type: an int field asked for as float yields null. UpdateSettings depends on
// this when it casts targetName to std::string.
std::any ReadField(const platform::FieldInfo& aField, void* aRecord)
{
    using platform::FieldType;
    void* member = aField.address(aRecord);
    switch (aField.Type())
    {
    case FieldType::Bool:
        return *static_cast<bool*>(member);
    case FieldType::Int:
        return *static_cast<int*>(member);
    case FieldType::Float:
        return *static_cast<float*>(member);
    case FieldType::String:
        return *static_cast<std::string*>(member);
    case FieldType::Vector2:
        return *static_cast<platform::Vector2*>(member);
    case FieldType::Vector3:
        return *static_cast<platform::Vector3*>(member);
    case FieldType::Quaternion:
        return *static_cast<platform::Quaternion*>(member);
    case FieldType::Color:
        return *static_cast<platform::Color*>(member);
    case FieldType::Enum:
        // A number that has no registered name gives an empty result, not the bare number.
        if (const std::string* name = aField.shape.enumInfo->NameOf(aField.shape.getEnum(member)))
            return *name;
        return {};
    case FieldType::ObjectRef:
        return Ref<SceneObject>(static_cast<SceneObject*>(aField.shape.getRef(member)));
    case FieldType::ComponentRef:
        if (aField.shape.refType == &platform::Transform::StaticType())
            return Ref<platform::Transform>(static_cast<platform::Transform*>(aField.shape.getRef(member)));
        return {};
    default:
        return {};
    }
}

// The record that holds a field of that name: the camera data, else the follow settings in that state.
std::pair<const platform::FieldInfo*, void*> FindSetting(CameraScript& aScript, const std::string& aField)
{
    // CameraData is searched first, so it wins if both records have a field of the same name.
    // "targetName" is not registered there, so it can be found only in the Follow state; in Free
    // or Mimic the lookup ends with two nulls. The pointers lead into the script and are good only
    // while it lives.
    if (const auto* field = CameraData::StaticType().FindField(aField))
        return {field, &aScript.cameraData};
    if (aScript.cameraData.state == CameraManager::STATES::Follow)
        if (const auto* field = CameraSettingsFollow::StaticType().FindField(aField))
            return {field, &aScript.follow};
    return {nullptr, nullptr};
}

// Distances per collision layer role, by quality: "Fastest", "Simple", else the full view.
std::array<float, platform::Camera::kLayerCount> CullingTable(const std::string& aQuality)
{
    struct Row
    {
        int layer;
        float fastest;
        float simple;
    };
    // A zero means no limit of its own for the layer, which buildings get at each quality.
    const Row rows[] = {
        {GameData::enemiesLayer, 150.0f, 300.0f},  {GameData::projectilesLayer, 500.0f, 750.0f},
        {GameData::buildingsLayer, 0.0f, 0.0f},    {GameData::destructiblesLayer, 200.0f, 500.0f},
        {GameData::vehiclesLayer, 275.0f, 700.0f}, {GameData::pickUpsLayer, 75.0f, 150.0f},
    };
    // Starts with zeros, so unlisted layers and other quality names keep the full view. If enemies
    // were on layer 9, "Simple" would put 300 in table[9], and "Fantastic" would leave it at 0.
    std::array<float, platform::Camera::kLayerCount> table{};
    for (const Row& row : rows)
    {
        // The layer numbers index the array, so one outside 0 to kLayerCount - 1, such as -1, has
        // to be skipped or the write would land outside the table.
        if (row.layer < 0 || row.layer >= platform::Camera::kLayerCount)
            continue;
        if (aQuality == "Fastest")
            table[row.layer] = row.fastest;
        else if (aQuality == "Simple")
            table[row.layer] = row.simple;
    }
    return table;
}
} // namespace

CameraData* CameraManager::ActiveCameraData()
{
    CameraScript* script = activeCameraScript.Get();
    return script != nullptr ? &script->cameraData : nullptr;
}

void CameraManager::pClear()
{
    // Only the handles are dropped here; the camera objects live on unless the caller has
    // destroyed them, as Reset does.
    initialized = false;
    cameraList.clear();
    activeCamera.Reset();
    activeCameraScript.Reset();
}

void CameraManager::Initialize()
{
    pClear();
    // Set after pClear, which switches the flag off.
    initialized = true;
}

bool CameraManager::pHasCamera()
{
    // False for an empty list and for one whose handles are all empty, so a single living camera
    // is enough.
    return initialized && std::any_of(cameraList.begin(), cameraList.end(), [](auto& c) { return bool(c); });
}

CameraScript* CameraManager::pScriptOf(SceneObject* aCamera)
{
    // A null camera selects the active one. The result may itself be null, when there is no active
    // camera or the object carries no CameraScript, and callers then do nothing.
    if (aCamera == nullptr)
        return activeCameraScript.Get();
    return aCamera->GetComponent<CameraScript>();
}

void CameraManager::pRegister(SceneObject* aCamera)
{
    // Empty handles go first so that the test below sees only living cameras. If the earlier ones
    // have all been destroyed, this camera becomes the active one instead of being switched off.
    std::erase_if(cameraList, [](const Ref<SceneObject>& c) { return !c; });
    if (!cameraList.empty())
        aCamera->SetActive(false);
    else
    {
        activeCamera = aCamera;
        activeCameraScript = aCamera->GetComponent<CameraScript>();
    }
    // Must come before the two calls below: both ask pHasCamera, which is false while the list is
    // empty, and the first camera would get neither its effects setting nor its culling distances.
    cameraList.emplace_back(aCamera);
    // "Fantastic" is the only quality that keeps the effects on; any other name turns them off.
    SetPostProcessingEffects(aCamera, Data::quality == "Fantastic");
    SetCullingDistances(aCamera, Data::quality);
}

// Initialize has to be called beforehand. This method does not set the flag itself, and without it
// the effects and culling steps in pRegister do nothing.
SceneObject* CameraManager::AddCamera()
{
    std::erase_if(cameraList, [](const Ref<SceneObject>& c) { return !c; });
    const int number = static_cast<int>(cameraList.size()) + 1;
    SceneObject* camera =
        Loader::LoadTemplateObject(IsTouchOrWeb() ? "Cameras/DefaultCameraLQ" : "Cameras/DefaultCameraHQ");
    if (camera == nullptr)
    {
        platform::Log::Warning("[CameraManager] Camera template not found");
        return nullptr;
    }
    camera->name = "Camera" + std::to_string(number);
    CameraData data;
    const Dictionary* set = FindSet("Default");
    if (set == nullptr)
        throw SettingsError(Dictionary::MissingKeyText("Default"));
    GenericFunctionsScript::ParseDictionaryToClass(*set, data);
    // Written after the set is bound, so an id in the settings cannot replace the number.
    data.id = number;
    auto* script = camera->AddComponent<CameraScript>();
    // Initialising now sets the flag that CameraScript::Start tests, so the script does not go on
    // to adopt itself. The component must also be attached before pRegister, which looks it up to
    // fill activeCameraScript.
    script->Initialize(data);
    pRegister(camera);
    return camera;
}

void CameraManager::AdoptCamera(SceneObject* aCamera)
{
    CameraScript* script = aCamera != nullptr ? aCamera->GetComponent<CameraScript>() : nullptr;
    // An initialised script already belongs to a camera that was set up, so a second call neither
    // lists it again nor resets its data.
    if (script == nullptr || script->IsInitialized())
        return;
    // Done only when needed, because Initialize empties the list and would forget cameras
    // registered earlier.
    if (!initialized)
        Initialize();
    std::erase_if(cameraList, [](const Ref<SceneObject>& c) { return !c; });
    CameraData data;
    // A missing "Default" is tolerated here and leaves the defaults of CameraData.
    // CameraScript::Start applies the camera's own sceneSet straight after this call.
    if (const Dictionary* set = FindSet("Default"))
        GenericFunctionsScript::ParseDictionaryToClass(*set, data);
    data.id = static_cast<int>(cameraList.size()) + 1;
    script->Initialize(data);
    pRegister(aCamera);
}

void CameraManager::UpdateSettings(const std::string& aSet)
{
    UpdateSettings(nullptr, aSet, nullptr);
}

void CameraManager::UpdateSettings(const std::string& aSet, SceneObject* aTarget)
{
    UpdateSettings(nullptr, aSet, aTarget);
}

void CameraManager::UpdateSettings(SceneObject* aCamera, const std::string& aSet, SceneObject* aTarget)
{
    const Dictionary* set = FindSet(aSet);
    if (set == nullptr)
    {
        platform::Log::Warning("[CameraManager] Set does not exist. Please check SharedData.txt");
        return;
    }
    CameraScript* script = pScriptOf(aCamera);
    if (script == nullptr)
        return;
    // Taken from the script, so the calls below reach the same camera even when aCamera was null.
    SceneObject* camera = script->GetSceneObject();
    GenericFunctionsScript::ParseDictionaryToClass(*set, script->cameraData);
    // The order matters. Binding the set may change the state, which selects what
    // InitializeSettings builds; that step reads the follow settings from the set named here, so
    // the name must be stored first. It also replaces the follow record, so the target has to be
    // written after it or it would be lost.
    script->cameraData.settings = aSet;
    script->InitializeSettings();
    if (aTarget != nullptr)
    {
        UpdateSetting("targetName", aTarget->name, camera);
        UpdateSetting("target", aTarget->GetTransform(), camera);
        return;
    }
    // Outside the Follow state this is empty, the cast below gives null and no target is written.
    // The same happens in Follow when the name is "None" or no object bears it.
    const std::any name = GetSetting("targetName", camera);
    if (const std::string* targetName = std::any_cast<std::string>(&name);
        targetName && *targetName != "None")
        if (SceneObject* found = platform::FindObject(*targetName))
            UpdateSetting("target", found->GetTransform(), camera);
}

void CameraManager::UpdateSetting(const std::string& aField, const std::any& aValue)
{
    UpdateSetting(aField, aValue, nullptr);
}

void CameraManager::UpdateSetting(const std::string& aField, const std::any& aValue, SceneObject* aCamera)
{
    CameraScript* script = pScriptOf(aCamera);
    if (script == nullptr)
        return;
    auto [field, record] = FindSetting(*script, aField);
    if (field != nullptr)
        WriteField(*field, record, aValue);
}

std::any CameraManager::GetSetting(const std::string& aField)
{
    return GetSetting(aField, nullptr);
}

std::any CameraManager::GetSetting(const std::string& aField, SceneObject* aCamera)
{
    CameraScript* script = pScriptOf(aCamera);
    if (script == nullptr)
        return {};
    auto [field, record] = FindSetting(*script, aField);
    return field != nullptr ? ReadField(*field, record) : std::any{};
}

void CameraManager::AllowInput(bool aState)
{
    AllowInput(nullptr, aState);
}

void CameraManager::AllowInput(SceneObject* aCamera, bool aState)
{
    CameraScript* script = pScriptOf(aCamera);
    if (script == nullptr)
        return;
    script->cameraData.allowInput = aState;
    // Acts only in the Follow state, where it levels the pitch, binds the set again and keeps the
    // current target. In other states just the flag changes.
    script->Reset();
}

void CameraManager::SetPostProcessingEffects(bool aState)
{
    // Loops over a copy, so the iteration stays valid even if switching an effect leads to a
    // change of cameraList. Each handle is tested as its turn comes, since its object may be gone
    // by then.
    for (const Ref<SceneObject>& camera : std::vector<Ref<SceneObject>>(cameraList))
        if (camera)
            SetPostProcessingEffects(camera.Get(), aState);
}

void CameraManager::SetPostProcessingEffects(SceneObject* aCamera, bool aState)
{
    if (!pHasCamera() || aCamera == nullptr)
        return;
    for (platform::PostProcessingEffect* effect : aCamera->GetComponents<platform::PostProcessingEffect>())
        effect->SetEnabled(aState);
    if (auto* occlusion = aCamera->GetComponent<platform::AmbientOcclusionEffect>())
        occlusion->SetEnabled(aState);
}

void CameraManager::SetCullingDistances(const std::string& aQuality)
{
    for (const Ref<SceneObject>& camera : std::vector<Ref<SceneObject>>(cameraList))
        if (camera)
            SetCullingDistances(camera.Get(), aQuality);
}

void CameraManager::SetCullingDistances(SceneObject* aCamera, const std::string& aQuality)
{
    if (!pHasCamera() || aCamera == nullptr)
        return;
    const std::string quality = IsTouchOrWeb() ? "Fastest" : aQuality;
    auto* camera = aCamera->GetComponent<platform::Camera>();
    if (camera == nullptr)
        return;
    // Distances are measured as a radius around the camera, so objects near the limit do not come
    // and go when the view merely turns.
    camera->layerCullSpherical = true;
    platform::Log::Info("[CameraManager] SetCullingDistances. Quality = " + quality);
    // The whole table is replaced, so going from "Simple" to "Fantastic" writes zeros over the
    // earlier limits.
    camera->SetLayerCullDistances(CullingTable(quality));
}

platform::Vector3 CameraManager::WorldToScreenPoint(const platform::Vector3& aPosition)
{
    SceneObject* camera = activeCamera.Get();
    const auto* view = camera != nullptr ? camera->GetComponent<platform::Camera>() : nullptr;
    // The zero vector has a depth of 0, so a caller that draws only for z above 0 shows nothing
    // when there is no camera.
    if (view == nullptr)
        return platform::Vector3::zero;
    return view->WorldToScreenPoint(aPosition);
}

void CameraManager::Reset()
{
    // The objects are destroyed while the handles still exist, as pClear drops them. Afterwards
    // initialized is false, so Initialize is due again before the next AddCamera.
    for (const Ref<SceneObject>& camera : cameraList)
        if (camera)
            platform::Destroy(camera.Get());
    pClear();
}
