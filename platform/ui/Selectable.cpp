/*
 * Tracks whether an element is pointed at, pressed or selected, tints its graphic to match, and
 * finds the neighbour that a move should go to. Event handlers only change a flag and call
 * UpdateLook, which derives the tint from all flags at once. Selection itself belongs to the event
 * system: Select asks it for the change, and OnSelect and OnDeselect update the local flag.
 * Enabling and disabling add the element to and remove it from the list in UISystem that the
 * directional search runs over.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace platform
{

template <> const EnumInfo& EnumInfoOf<NavigationMode>()
{
    // The numbers follow the order of the enumerators in the header; a mode inserted there has to
    // be matched here.
    static const EnumInfo info{
        "NavigationMode",
        {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}}};
    return info;
}

template <> const EnumInfo& EnumInfoOf<SelectableTransition>()
{
    static const EnumInfo info{"SelectableTransition", {{"None", 0}, {"ColorTint", 1}}};
    return info;
}

DROVIK_REGISTER_RECORD(Navigation, void,
                       [](auto& t)
                       {
                           t.Field("mode", &Navigation::mode);
                           t.Field("selectOnUp", &Navigation::selectOnUp);
                           t.Field("selectOnDown", &Navigation::selectOnDown);
                           t.Field("selectOnLeft", &Navigation::selectOnLeft);
                           t.Field("selectOnRight", &Navigation::selectOnRight);
                       });

DROVIK_REGISTER_RECORD(ColorBlock, void,
                       [](auto& t)
                       {
                           t.Field("normalColor", &ColorBlock::normalColor);
                           t.Field("highlightedColor", &ColorBlock::highlightedColor);
                           t.Field("pressedColor", &ColorBlock::pressedColor);
                           t.Field("selectedColor", &ColorBlock::selectedColor);
                           t.Field("disabledColor", &ColorBlock::disabledColor);
                       });

DROVIK_REGISTER_COMPONENT(Selectable,
                          [](auto& t)
                          {
                              t.Field("interactable", &Selectable::interactable);
                              t.Field("navigation", &Selectable::navigation);
                              t.Field("transition", &Selectable::transition);
                              t.Field("colors", &Selectable::colors);
                              t.Field("targetGraphic", &Selectable::targetGraphic);
                          });

namespace
{
// Answers for the searching modes only: None and Explicit come out false on both axes, and the
// callers deal with Explicit before asking.
bool Allows(NavigationMode aMode, bool aHorizontal)
{
    if (aMode == NavigationMode::Automatic)
        return true;
    return aHorizontal ? aMode == NavigationMode::Horizontal : aMode == NavigationMode::Vertical;
}

// The point on the rectangle's edge in a local direction (a corner for diagonals).
Vector3 PointOnEdge(const Selectable& aSelectable, Vector3 aLocalDirection)
{
    const RectTransform* rect = aSelectable.GetSceneObject()->GetComponent<RectTransform>();
    if (rect == nullptr)
        return Vector3::zero;
    // Dividing by the larger component stretches the direction to the edge: (0.6, 0.8) becomes
    // (0.75, 1), which on a 100 by 40 rectangle lies 37.5 right of and 20 above the centre. A zero
    // direction is left alone and gives the centre.
    const float largest = Mathf::Max(Mathf::Abs(aLocalDirection.x), Mathf::Abs(aLocalDirection.y));
    if (largest > 0.0f)
        aLocalDirection = aLocalDirection / largest;
    const Rect r = rect->GetRect();
    return Vector3(r.Center().x + r.width * 0.5f * aLocalDirection.x,
                   r.Center().y + r.height * 0.5f * aLocalDirection.y, 0.0f);
}

// An empty link and a linked object without a selectable both give nullptr, which callers read as
// nowhere to go.
Selectable* SelectableOn(const Ref<SceneObject>& anObject)
{
    return anObject ? anObject->GetComponent<Selectable>() : nullptr;
}

Vector3 WorldCentre(const Selectable& aSelectable)
{
    const RectTransform* rect = aSelectable.GetSceneObject()->GetComponent<RectTransform>();
    // Without a rectangle the object's own origin stands in for the centre.
    const Vector2 centre = rect != nullptr ? rect->GetRect().Center() : Vector2::zero;
    return aSelectable.GetTransform()->TransformPoint(Vector3(centre.x, centre.y, 0.0f));
}
} // namespace

bool Selectable::IsInteractable() const
{
    return interactable;
}

Graphic* Selectable::GetTargetGraphic() const
{
    if (Graphic* graphic = targetGraphic.Get())
        return graphic;
    // Reached when no target is set or the reference no longer yields a graphic.
    return GetSceneObject()->GetComponent<Graphic>();
}

void Selectable::Select()
{
    // Without a current event system the call does nothing, and the selected flag stays as it was.
    if (EventSystem* system = EventSystem::Current())
        system->SetSelectedGameObject(GetSceneObject());
}

std::vector<Selectable*> Selectable::AllSelectables()
{
    return UISystem::Get().Selectables();
}

Selectable* Selectable::FindSelectable(const Vector3& aDirection) const
{
    const Vector3 direction = aDirection.Normalized();
    // The edge point is computed in the rectangle's own axes, so the world direction has to lose
    // this object's rotation first.
    const Vector3 local = Quaternion::Inverse(GetTransform()->GetRotation()) * direction;
    const Vector3 from = GetTransform()->TransformPoint(PointOnEdge(*this, local));
    float bestScore = Mathf::NegativeInfinity;
    Selectable* best = nullptr;
    for (Selectable* other : AllSelectables())
    {
        // Elements that cannot react or have opted out of navigation are passed over, not treated
        // as obstacles, so the search can reach what lies beyond them.
        if (other == this || !other->IsInteractable() || other->navigation.mode == NavigationMode::None)
            continue;
        const Vector3 toOther = WorldCentre(*other) - from;
        const float along = Vector3::Dot(direction, toOther);
        // Drops what lies behind or exactly sideways. It also covers a centre that coincides with
        // the starting point, where the division below would be by zero.
        if (along <= 0.0f)
            continue;
        // Ahead and close both count: the score falls with the square of the distance.
        const float score = along / toOther.SqrMagnitude();
        // A centre 100 straight ahead scores 100 / 10000 = 0.01, and one 50 ahead and 50 aside
        // scores 50 / 5000, the same. The strict comparison keeps the earlier of equals in the
        // list.
        if (score > bestScore)
        {
            bestScore = score;
            best = other;
        }
    }
    return best;
}

Selectable* Selectable::FindSelectableOnLeft() const
{
    // An explicit link is followed as it stands, without the interactable and mode checks of the
    // search.
    if (navigation.mode == NavigationMode::Explicit)
        return SelectableOn(navigation.selectOnLeft);
    // Left is taken in this element's own rotation, so on an element turned by 90 degrees the
    // search runs along the world's vertical axis.
    return Allows(navigation.mode, true) ? FindSelectable(GetTransform()->GetRotation() * Vector3::left)
                                         : nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const
{
    if (navigation.mode == NavigationMode::Explicit)
        return SelectableOn(navigation.selectOnRight);
    return Allows(navigation.mode, true) ? FindSelectable(GetTransform()->GetRotation() * Vector3::right)
                                         : nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const
{
    if (navigation.mode == NavigationMode::Explicit)
        return SelectableOn(navigation.selectOnUp);
    // False asks for the vertical axis, so an element in Horizontal mode has nothing above or
    // below it.
    return Allows(navigation.mode, false) ? FindSelectable(GetTransform()->GetRotation() * Vector3::up)
                                          : nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const
{
    if (navigation.mode == NavigationMode::Explicit)
        return SelectableOn(navigation.selectOnDown);
    return Allows(navigation.mode, false) ? FindSelectable(GetTransform()->GetRotation() * Vector3::down)
                                          : nullptr;
}

void Selectable::UpdateLook()
{
    Graphic* graphic = GetTargetGraphic();
    if (graphic == nullptr)
        return;
    // Going back to white removes a state colour applied earlier, which would otherwise stay on
    // the graphic.
    if (transition != SelectableTransition::ColorTint || !IsActiveAndEnabled())
    {
        graphic->SetStateTint(Color::white);
        return;
    }
    // The first match wins: disabled, pressed, selected, highlighted, normal. A selected element
    // therefore does not show the highlight under the pointer, and a press shows only while the
    // pointer is still inside.
    Color tint = colors.normalColor;
    if (!IsInteractable())
        tint = colors.disabledColor;
    else if (pPointerDown && pPointerInside)
        tint = colors.pressedColor;
    else if (pSelected)
        tint = colors.selectedColor;
    else if (pPointerInside)
        tint = colors.highlightedColor;
    graphic->SetStateTint(tint);
}

void Selectable::OnPointerEnter(const PointerEventData& anEvent)
{
    pPointerInside = true;
    UpdateLook();
}

void Selectable::OnPointerExit(const PointerEventData& anEvent)
{
    // The pressed flag is kept, so coming back with the button still held shows the pressed colour
    // again.
    pPointerInside = false;
    UpdateLook();
}

void Selectable::OnPointerDown(const PointerEventData& anEvent)
{
    // Mode None also keeps a press from selecting the element. The pressed flag is set regardless,
    // but UpdateLook puts the disabled colour before it.
    if (IsInteractable() && navigation.mode != NavigationMode::None)
        Select();
    pPointerDown = true;
    UpdateLook();
}

void Selectable::OnPointerUp(const PointerEventData& anEvent)
{
    pPointerDown = false;
    UpdateLook();
}

void Selectable::OnSelect(const BaseEventData& anEvent)
{
    pSelected = true;
    UpdateLook();
}

void Selectable::OnDeselect(const BaseEventData& anEvent)
{
    pSelected = false;
    UpdateLook();
}

void Selectable::OnMove(const AxisEventData& anEvent)
{
    Selectable* next = nullptr;
    switch (anEvent.moveDir)
    {
    case MoveDirection::Left:
        next = FindSelectableOnLeft();
        break;
    case MoveDirection::Right:
        next = FindSelectableOnRight();
        break;
    case MoveDirection::Up:
        next = FindSelectableOnUp();
        break;
    case MoveDirection::Down:
        next = FindSelectableOnDown();
        break;
    case MoveDirection::None:
        break;
    }
    // An explicit link can name an element that is disabled or inactive; the selection then stays
    // where it is.
    if (next != nullptr && next->IsActiveAndEnabled())
        next->Select();
}

void Selectable::OnEnable()
{
    UISystem::Get().AddSelectable(this);
    // The selection may have changed while this element was disabled, so the flag is read afresh
    // from the event system.
    if (EventSystem* system = EventSystem::Current())
        pSelected = system->GetCurrentSelectedGameObject() == GetSceneObject();
    UpdateLook();
}

void Selectable::OnDisable()
{
    UISystem::Get().RemoveSelectable(this);
    // Clearing the flags keeps the element from coming back highlighted or pressed; the selected
    // flag is restored by OnEnable if it still applies.
    pPointerInside = false;
    pPointerDown = false;
    pSelected = false;
    UpdateLook();
}

} // namespace platform
