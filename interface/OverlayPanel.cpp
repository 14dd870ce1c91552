/*
 * Plays the cinematic bars by activating the group of objects for the requested direction and
 * restarting the tweens beneath it. The two groups are separate, so the ingoing one is hidden
 * before the outgoing one plays.
 */
#include "interface/OverlayPanel.h"

#include "interface/XTweener.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

using platform::SceneObject;

DROVIK_REGISTER_COMPONENT(OverlayPanel,
                          [](auto& t)
                          {
                              t.Field("barsIn", &OverlayPanel::barsIn);
                              t.Field("barsInTop", &OverlayPanel::barsInTop);
                              t.Field("barsInBottom", &OverlayPanel::barsInBottom);
                              t.Field("barsOut", &OverlayPanel::barsOut);
                              t.Field("barsOutTop", &OverlayPanel::barsOutTop);
                              t.Field("barsOutBottom", &OverlayPanel::barsOutBottom);
                          });

namespace
{
void ShowAndPlay(SceneObject* aGroup)
{
    if (aGroup == nullptr)
        return;
    aGroup->SetActive(true);
    // Enabling a tween resets and plays it.
    for (XTweener* tween : aGroup->GetComponentsInChildren<XTweener>())
    {
        // A tween that is already enabled would not restart on a second enable, so it is switched
        // off first. This lets the same group be played again.
        tween->SetEnabled(false);
        tween->SetEnabled(true);
    }
}
} // namespace

void OverlayPanel::ActivateOverlay(const std::string& aType)
{
    if (aType == "BarsIn")
        ShowAndPlay(barsIn.Get());
    else if (aType == "BarsOut")
    {
        // Otherwise the bars that slid in would stay on screen over those sliding out.
        if (barsIn)
            barsIn->SetActive(false);
        ShowAndPlay(barsOut.Get());
    }
    else
        platform::Log::Info("ActivateOverlay with unknown type called: " + aType);
}
