#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

class SceneObject;

// Builds detached object trees from the JSON of scenes and templates. Every error is a ContentError
// whose text names the file and the object path.
class SceneReader
{
public:
    // A scene: {"objects": [node, ...]}.
    static std::vector<std::unique_ptr<SceneObject>> ReadScene(const std::string& aText,
                                                               const std::string& aFileName);
    // A template: one node (or {"object": node}).
    static std::unique_ptr<SceneObject> ReadTemplate(const std::string& aText, const std::string& aFileName);

    // An object may name a model file: {"name": "Drovik", "model": "Models/Drovik.gltf", ...}. The model's
    // top nodes are cloned in as its first children, before the ones listed under "children". The reader
    // gives a detached root holding those nodes, or throws ContentError; the model area installs it. Gives
    // back the reader installed before.
    using ModelReader = std::function<const SceneObject*(const std::string& aPath)>;
    static ModelReader SetModelReader(ModelReader aReader);
};

// Templates by resource path ("Prefabs/Cameras/DefaultCameraLQ"), parsed once and cloned per use.
class Templates
{
public:
    // nullptr when no such template exists; throws ContentError when the file cannot be read.
    static const SceneObject* Get(std::string_view aPath);
    static void Clear();
};

} // namespace platform
