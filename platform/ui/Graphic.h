#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Vector2.h"
#include "platform/ui/UIMesh.h"

namespace platform
{

class Canvas;
class RectTransform;

// Something an interface element draws: an image, a raw image or a text. The mesh is built in the
// object's own space from its rectangle each time it is asked for, then handed to every enabled mesh
// effect on the same object (in component order), so effects always see the graphic's current colour.
class Graphic : public Component
{
    DROVIK_COMPONENT(Graphic, Component)

    Color color = Color::white;
    // Whether pointers hit it; a hit graphic blocks everything drawn below it.
    bool raycastTarget = true;

    RectTransform* GetRectTransform() const;
    // The nearest canvas above (or on) the object; none: the graphic is neither drawn nor hit.
    Canvas* GetCanvas() const;
    // Drawn this frame: enabled on an active object under a showing canvas.
    bool IsDrawn() const;
    // Whether a screen point hits it (drawn, a raycast target, inside its rectangle).
    bool HitTest(const Vector2& aScreenPoint) const;

    // The mesh in the object's own space, mesh effects applied.
    void BuildMesh(UIMesh& aMesh) const;
    // The colour the mesh is built with: the colour times the tint of a selectable's state.
    Color DrawColor() const { return color * pStateTint; }
    void SetStateTint(const Color& aTint) { pStateTint = aTint; }
    const Color& StateTint() const { return pStateTint; }

protected:
    void Awake() override;
    // Fills the mesh; the default is the rectangle in the draw colour.
    virtual void OnPopulateMesh(UIMesh& aMesh) const;

private:
    Color pStateTint = Color::white;
};

// The hook for rewriting a graphic's mesh after it is built (vertex colours, outlines, shadows). Put it on
// the graphic's object; it runs while it is enabled.
class MeshEffect : public Component
{
    DROVIK_COMPONENT(MeshEffect, Component)

    virtual void ModifyMesh(UIMesh& aMesh) {}
};

} // namespace platform
