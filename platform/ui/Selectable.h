#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"
#include "platform/core/Vector3.h"
#include "platform/ui/EventHandlers.h"

#include <vector>

namespace platform
{

class Graphic;
class SceneObject;
class Selectable;

enum class NavigationMode
{
    None,       // never selected by navigation
    Horizontal, // left and right only, to the nearest in that direction
    Vertical,   // up and down only
    Automatic,  // the nearest selectable in the direction
    Explicit,   // the links below
};
enum class SelectableTransition
{
    None,
    ColorTint, // the target graphic is tinted by the state colours
};
template <> const EnumInfo& EnumInfoOf<NavigationMode>();
template <> const EnumInfo& EnumInfoOf<SelectableTransition>();

// Where keyboard and controller navigation goes from a selectable.
struct Navigation
{
    DROVIK_RECORD(Navigation)

    NavigationMode mode = NavigationMode::Automatic;
    // Explicit mode: the objects whose selectable comes next (the interface keeps its buttons as objects);
    // none means nowhere.
    Ref<SceneObject> selectOnUp;
    Ref<SceneObject> selectOnDown;
    Ref<SceneObject> selectOnLeft;
    Ref<SceneObject> selectOnRight;
};

// Tints of the selectable's states.
struct ColorBlock
{
    DROVIK_RECORD(ColorBlock)

    Color normalColor = Color::white;
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// An element that can be selected, pointed at and navigated between. While enabled on an active object it
// is one of the selectables navigation can reach.
class Selectable : public Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler
{
    DROVIK_COMPONENT(Selectable, Component)

    // A selectable that is not interactable still blocks pointers but does not react.
    bool interactable = true;
    Navigation navigation;
    SelectableTransition transition = SelectableTransition::ColorTint;
    ColorBlock colors;
    // The graphic that shows the state; none: the graphic on the same object.
    Ref<Graphic> targetGraphic;

    bool IsInteractable() const;
    Graphic* GetTargetGraphic() const;
    // Makes this the event system's selection.
    void Select();
    bool IsPointerInside() const { return pPointerInside; }
    bool IsPointerDown() const { return pPointerDown; }
    bool IsSelected() const { return pSelected; }

    // Where navigation goes from here; nullptr for nowhere.
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // The best selectable in a world direction (for automatic navigation): the one whose centre lies most
    // squarely and closely ahead of this one's edge in that direction.
    Selectable* FindSelectable(const Vector3& aDirection) const;
    // Every selectable enabled on an active object.
    static std::vector<Selectable*> AllSelectables();

    // Applies the tint of the current state to the target graphic.
    void UpdateLook();

    void OnPointerEnter(const PointerEventData& anEvent) override;
    void OnPointerExit(const PointerEventData& anEvent) override;
    void OnPointerDown(const PointerEventData& anEvent) override;
    void OnPointerUp(const PointerEventData& anEvent) override;
    void OnSelect(const BaseEventData& anEvent) override;
    void OnDeselect(const BaseEventData& anEvent) override;
    void OnMove(const AxisEventData& anEvent) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool pPointerInside = false;
    bool pPointerDown = false;
    bool pSelected = false;
};

} // namespace platform
