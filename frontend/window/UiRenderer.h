#pragma once

#include "frontend/window/GlProgram.h"
#include "frontend/window/GlResources.h"

#include <memory>
#include <string>
#include <vector>

namespace frontend
{

// The interface's 2D pass over the finished 3D picture: every drawn graphic (images with their sprites
// and fill, raw images, texts through the font's atlas, outlines) in canvas order, later ones on top.
class UiRenderer
{
public:
    bool Initialise(std::string& anError);
    void Draw(int aScreenWidth, int aScreenHeight);
    int LastGraphicCount() const { return pGraphics; }
    int LastDrawCalls() const { return pDrawCalls; }
    void Collect() { pTextures.Collect(); }

private:
    GlProgram pProgram;
    GlTextureCache pTextures;
    std::unique_ptr<GlStreamBuffer> pStream;
    std::vector<GlVertex> pVertices;
    int pGraphics = 0;
    int pDrawCalls = 0;
};

} // namespace frontend
