#pragma once

// The glTF reader as the model code uses it: images are never decoded and it has no file access of its
// own (the model reader hands it the files it may see). Every file that includes the reader includes it
// through here, so that its classes are the same everywhere.
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_FS
// Its writers use std::ofstream even when its own file access is left out.
#include <fstream>
#include <tiny_gltf.h>
