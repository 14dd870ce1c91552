#!/usr/bin/env python3
"""Writes the interface of the scene "Game": the root "Interface" with every panel as a direct child, the
"EventSystem", the menu backdrop "MenuObjects" with its camera placeholders and the placeholders of the
cinematic shots. Run from the repository
root; it replaces those three root objects in content/Scenes/Game.json and leaves the rest as it is.

Layout: the canvas matches the height of a 1280 x 720 reference, so a 4:3 screen shows 960 units of
width; everything that is not pinned to a corner stays within +-460 units of the centre."""

import json
import re
import sys

SCENE = "content/Scenes/Game.json"
ROOT = "Interface"

WHITE = [1, 1, 1, 1]
GOLD = [1, 0.82, 0.33, 1]
ORANGE = [0.99, 0.32, 0.08, 1]
GREY = [0.5, 0.5, 0.5, 1]
DIM = [0.03, 0.04, 0.07, 0.72]
PANEL = [0.08, 0.1, 0.16, 0.92]


def rect(pos=(0, 0), size=(100, 100), anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=False):
    if stretch:
        return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
                "anchoredPosition": [0, 0]}
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def node(name, components=None, children=None, active=True, tag=None):
    o = {"name": name, "layer": "UI"}
    if not active:
        o["active"] = False
    if tag:
        o["tag"] = tag
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def group(name, pos=(0, 0), size=(100, 100), children=None, anchor=(0.5, 0.5), pivot=(0.5, 0.5), extra=None,
          active=True):
    return node(name, [rect(pos, size, anchor, pivot)] + (extra or []), children, active)


def fill(name, color, children=None, raycast=True, active=True, extra=None):
    return node(name, [rect(stretch=True), {"type": "Image", "color": color, "raycastTarget": raycast}] +
                (extra or []), children, active)


def text(name, key=None, pos=(0, 0), size=(400, 40), font=24, align="MiddleCenter", color=WHITE, anchor=(0.5, 0.5),
         pivot=(0.5, 0.5), outline=True, literal=None, extra=None, active=True, children=None, overflow=False):
    comps = [rect(pos, size, anchor, pivot),
             {"type": "Text", "text": literal or "", "fontSize": font, "alignment": align, "color": color,
              "raycastTarget": False}]
    if overflow:
        comps[1]["horizontalOverflow"] = "Overflow"
    if outline:
        comps.append({"type": "Outline", "effectColor": [0, 0, 0, 0.85]})
    if key:
        comps.append({"type": "XLocalize", "Key": key})
    return node(name, comps + (extra or []), children, active)


def image(name, sprite=None, pos=(0, 0), size=(64, 64), color=WHITE, anchor=(0.5, 0.5), pivot=(0.5, 0.5),
          raycast=False, extra=None, children=None, active=True, aspect=True, enabled=True):
    img = {"type": "Image", "color": color, "raycastTarget": raycast}
    if not enabled:
        img["enabled"] = False
    if sprite:
        img["spriteName"] = sprite
        img["preserveAspect"] = aspect
    return node(name, [rect(pos, size, anchor, pivot), img] + (extra or []), children, active)


SELECTED = {"normalColor": [1, 1, 1, 1], "highlightedColor": [1, 0.9, 0.6, 1], "pressedColor": [0.8, 0.7, 0.45, 1],
            "selectedColor": [1, 0.8, 0.35, 1], "disabledColor": [0.6, 0.6, 0.6, 0.5]}


def button(name, key, pos=(0, 0), size=(260, 60), font=26, anchor=(0.5, 0.5), pivot=(0.5, 0.5), active=True,
           color=None, children=None):
    comps = [rect(pos, size, anchor, pivot),
             {"type": "Image", "spriteName": "Drovik2Interface/Button", "color": color or [1, 1, 1, 1]},
             {"type": "Button", "colors": SELECTED}]
    label = text("Label", key, size=size, font=font, color=[0.08, 0.08, 0.1, 1], outline=False)
    label["components"][0] = rect(stretch=True)
    return node(name, comps, [label] + (children or []), active)


def icon_button(name, sprite, pos, size=(56, 56), anchor=(1, 1), pivot=(1, 1)):
    comps = [rect(pos, size, anchor, pivot), {"type": "Image", "spriteName": "Drovik2Interface/Panel",
                                              "color": [0.15, 0.18, 0.26, 0.95]},
             {"type": "Button", "colors": SELECTED}]
    return node(name, comps, [image("Icon", sprite, size=(size[0] - 14, size[1] - 14))])


def tween(kind, **fields):
    c = {"type": kind}
    c.update(fields)
    return c


def path(*names):
    return "/".join((ROOT,) + names)


# ---- panels ------------------------------------------------------------------------------------------

def menu_panel():
    p = "MenuPanel"
    children = [
        fill("Vignette", [0.02, 0.03, 0.06, 0.45], raycast=False),
        text("QuellanPresents", None, (0, 262), (900, 40), 26, color=[0.85, 0.85, 0.9, 1],
             extra=[{"type": "VelmoraPresentsText"}]),
        image("TitleLogo", None, (0, 160), (900, 130), color=[0.05, 0.05, 0.08, 0.75]),
        text("TitleWord1", "TitleWord1Text", (-285, 160), (250, 110), 68, color=GOLD, overflow=True),
        text("TitleWord2", "TitleWord2Text", (-35, 160), (170, 110), 68, color=WHITE, overflow=True),
        text("TitleWord3", "TitleWord3Text", (250, 160), (320, 110), 68, color=ORANGE, overflow=True),
        button("PlayButton", "PlayButtonText", (0, -10), (340, 78), 40),
        button("ShopButton", "ShopButtonText", (300, -10), (200, 60), 26),
        button("CreditsButton", "CreditsButtonText", (-230, -120), (200, 56), 24),
        button("AchievementsButton", "AchievementsButtonText", (0, -120), (220, 56), 24),
        button("QuitApplicationButton", "QuitApplicationButtonText", (230, -120), (200, 56), 24),
        button("MoreGamesButton", "MoreGamesButtonText", (230, -120), (200, 56), 24),
        button("MenuSkipButton", "MenuSkipButtonText", (-24, 24), (160, 50), 22, anchor=(1, 0), pivot=(1, 0)),
        button("BrandingButton", "BrandingButtonText", (24, 24), (200, 50), 20, anchor=(0, 0), pivot=(0, 0),
               color=[0.9, 0.9, 1, 0.9]),
        image("BrandingBadge", "Drovik2Targets/Drovik", (24, -24), (72, 72), anchor=(0, 1), pivot=(0, 1)),
        text("SmallPrint", None, (0, 84), (900, 30), 16, anchor=(0.5, 0), color=[0.8, 0.8, 0.85, 1],
             extra=[{"type": "VelmoraSmallPrint"}]),
    ]
    fields = {"brandingButton": "BrandingButton", "brandingBadge": "BrandingBadge",
              "quellanPresents": "QuellanPresents", "titleLogo": "TitleLogo", "titleWord1": "TitleWord1",
              "titleWord2": "TitleWord2", "titleWord3": "TitleWord3", "smallPrint": "SmallPrint",
              "shopButton": "ShopButton", "achievementsButton": "AchievementsButton",
              "creditsButton": "CreditsButton", "moreGamesButton": "MoreGamesButton", "playButton": "PlayButton",
              "menuSkipButton": "MenuSkipButton", "quitApplicationButton": "QuitApplicationButton"}
    comp = {"type": "MenuPanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def options_panel():
    row = [("SettingsButton", "Drovik2Options/Settings"), ("HelpButton", "Drovik2Targets/Unit"),
           ("AudioToggleButton", "Drovik2Options/SoundOn"), ("FullscreenToggleButton", "Drovik2Options/Fullscreen"),
           ("EffectsQualityToggleButton", "Drovik2Options/QualityHigh"),
           ("LeaderboardsButton", "Drovik2Interface/Trophy")]
    children = [icon_button(name, sprite, (-20 - 64 * i, -20)) for i, (name, sprite) in enumerate(row)]
    # Help has no picture of its own: a question mark.
    help_button = children[1]
    help_button["children"] = [text("Label", None, size=(42, 42), font=34, color=GOLD, literal="?")]
    comp = {"type": "OptionsPanel", "optionsButtons": path("OptionsPanel")}
    comp.update({name[0].lower() + name[1:]: path("OptionsPanel", name) for name, _ in row})
    return node("OptionsPanel", [rect(stretch=True), comp], children, active=False)


def mission_button(name, locked):
    base = [0.55, 0.55, 0.6, 1] if locked else [1, 1, 1, 1]
    comps = [rect((0, 0), (440, 96)), {"type": "Image", "spriteName": "Drovik2Interface/Panel",
                                       "color": [0.3, 0.3, 0.34, 0.95] if locked else [0.5, 0.66, 1.0, 1]}]
    if not locked:
        comps.append({"type": "Button", "colors": SELECTED})
    tcol = GREY if locked else WHITE
    children = [
        text("Number", None, (-190, 0), (64, 80), 44, color=GOLD if not locked else GREY),
        text("Header", None, (10, 24), (300, 34), 24, align="MiddleLeft", color=tcol),
        text("Description", None, (0, -16), (280, 50), 15, align="UpperLeft", color=[0.8, 0.82, 0.9, 1]
             if not locked else GREY, outline=False),
        image("Target", None, (180, -6), (60, 60), color=base),
        image("New", "Drovik2Interface/New", (200, 34), (44, 24)),
        image("Check", "Drovik2Interface/Check", (112, 34), (24, 24)),
        image("Trophy", "Drovik2Interface/Trophy", (138, 34), (24, 24)),
        image("Timer", "Drovik2Interface/Timer", (164, 34), (24, 24)),
        image("HiddenPackage", "Drovik2Interface/Package", (86, 34), (24, 24)),
    ]
    if locked:
        children.append(image("Lock", "Drovik2Interface/Lock", (-190, 0), (44, 44)))
        children[0]["active"] = False
    return node(name, comps, children, active=False)


def mission_select_panel():
    p = "MissionSelectPanel"
    children = [
        fill("Background", DIM, raycast=False),
        text("Header", "MissionSelectHeaderText", (0, 290), (800, 60), 44, color=GOLD),
        group("MissionList", (0, 0), (0, 0)),
        button("PreviousPageButton", "PreviousPageButtonText", (-300, -290), (200, 56), 24),
        button("MissionSelectBackButton", "BackButtonText", (0, -290), (200, 56), 24),
        button("NextPageButton", "NextPageButtonText", (300, -290), (200, 56), 24),
        mission_button("MissionButtonTemplate", False),
        mission_button("MissionLockedButtonTemplate", True),
    ]
    comp = {"type": "MissionSelectPanel", "missionButtonTemplate": path(p, "MissionButtonTemplate"),
            "missionLockedButtonTemplate": path(p, "MissionLockedButtonTemplate"),
            "missionList": path(p, "MissionList"), "missionSelectBackButton": path(p, "MissionSelectBackButton"),
            "previousPageButton": path(p, "PreviousPageButton"), "nextPageButton": path(p, "NextPageButton")}
    return node(p, [rect(stretch=True), comp], children, active=False)


def achievements_panel():
    """The medals overview: ten rows in two columns, built from the template each time the panel shows."""
    p = "AchievementsPanel"
    row = node("AchievementTemplate", [rect((0, 0), (360, 72)),
                                       {"type": "Image", "spriteName": "Drovik2Interface/Panel", "color": PANEL,
                                        "raycastTarget": False}], [
        # Off until the overview has given it its medal's picture: an image without one is a white square.
        image("Icon", None, (-144, 0), (56, 56), enabled=False),
        image("IconBack", "Drovik2Interface/Circle", (-144, 0), (52, 52), color=[0.3, 0.3, 0.34, 0.8]),
        text("Header", None, (36, 20), (280, 28), 20, align="MiddleLeft", color=GOLD),
        text("Description", None, (36, -2), (280, 22), 14, align="MiddleLeft", outline=False),
        text("Progress", None, (36, -22), (280, 20), 13, align="MiddleLeft", color=ORANGE, outline=False)],
        active=False)
    # The grey circle shows behind a medal not yet won; the icon, drawn after it, covers it once won.
    row["children"] = [row["children"][1], row["children"][0]] + row["children"][2:]
    children = [fill("Background", DIM, raycast=False),
                text("Header", "AchievementsHeaderText", (0, 280), (800, 60), 44, color=GOLD),
                group("AchievementsOverview", (0, 10), (0, 0)),
                row,
                button("AchievementsBackButton", "BackButtonText", (0, -290), (220, 56), 24)]
    comp = {"type": "AchievementsOverviewPanel", "achievementTemplate": path(p, "AchievementTemplate"),
            "achievementsOverview": path(p, "AchievementsOverview"),
            "achievementsBackButton": path(p, "AchievementsBackButton")}
    return node(p, [rect(stretch=True), comp], children, active=False)


def plain_panel(name, header_key, back, body_key=None, extra_children=None):
    children = [fill("Background", DIM, raycast=False),
                text("Header", header_key, (0, 280), (800, 60), 44, color=GOLD)]
    if body_key:
        children.append(text("Body", body_key, (0, 20), (760, 380), 22, align="UpperCenter", outline=False))
    children += extra_children or []
    if back:
        children.append(button(back, "BackButtonText", (0, -290), (220, 56), 24))
    return node(name, [rect(stretch=True)], children, active=False)


def end_game_panel():
    p = "EndGamePanel"
    children = [
        fill("Background", DIM, raycast=False),
        text("Header", "EndGameHeaderText", (0, 250), (900, 70), 52, color=GOLD),
        text("Content", "EndGameBodyText", (0, 120), (760, 120), 26, align="UpperCenter", outline=False),
        text("Comment", None, (0, -40), (760, 50), 30, color=ORANGE,
             extra=[tween("XTweenAlpha", duration=1.5, **{"from": 0, "to": 1})]),
        button("EndGameBackButton", "BackButtonText", (0, -290), (220, 56), 24),
        button("BrandingButton", "BrandingButtonText", (24, 24), (200, 50), 20, anchor=(0, 0), pivot=(0, 0),
               color=[0.9, 0.9, 1, 0.9]),
    ]
    fields = {"background": "Background", "brandingButton": "BrandingButton", "header": "Header",
              "content": "Content", "comment": "Comment", "endGameBackButton": "EndGameBackButton"}
    comp = {"type": "EndGamePanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def overlay_panel():
    """Letterbox bars, 90 units high, that slide in over the screen's top and bottom edges and back out."""
    p = "OverlayPanel"

    def bars(name, top_from, top_to, bottom_from, bottom_to):
        slide = lambda a, b: tween("XTweenPosition", duration=0.4, **{"from": [0, a, 0], "to": [0, b, 0]})
        return node(name, [rect(stretch=True)], [
            node(name + "Top", [rect((0, top_from), (0, 90), (0, 1), (0.5, 1)), {"type": "Image", "color": [0, 0, 0, 1],
                                 "raycastTarget": False}, slide(top_from, top_to)]),
            node(name + "Bottom", [rect((0, bottom_from), (0, 90), (0, 0), (0.5, 0)),
                                   {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": False},
                                   slide(bottom_from, bottom_to)])], active=False)

    children = [bars("BarsIn", 90, 0, -90, 0), bars("BarsOut", 0, 90, 0, -90)]
    for group_node in children:
        for bar in group_node["children"]:
            bar["components"][0]["anchorMax"] = [1, bar["components"][0]["anchorMin"][1]]
    fields = {"barsIn": "BarsIn", "barsInTop": "BarsIn/BarsInTop", "barsInBottom": "BarsIn/BarsInBottom",
              "barsOut": "BarsOut", "barsOutTop": "BarsOut/BarsOutTop", "barsOutBottom": "BarsOut/BarsOutBottom"}
    comp = {"type": "OverlayPanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def goal_rows(with_circle=True):
    rows = []
    for i, row in enumerate(["TargetScore", "TargetTime", "HiddenPackage"]):
        sprite = {"TargetScore": "Trophy", "TargetTime": "Timer", "HiddenPackage": "Package"}[row]
        kids = [image("Icon", "Drovik2Interface/" + sprite, (-200, 0), (32, 32)),
                text("Text", None, (30, 0), (420, 36), 24, align="MiddleLeft")]
        if with_circle:
            kids.append(image("Circle", "Drovik2Interface/Circle", (-200, 0), (30, 30), color=GREY))
        rows.append(group(row, (0, 44 - 44 * i), (480, 40), kids))
    return rows


def pause_panel():
    return node("PausePanel", [rect(stretch=True)], [
        fill("Background", DIM, raycast=False),
        text("Header", "PauseHeaderText", (0, 200), (600, 70), 56, color=GOLD),
        button("PauseResumeButton", "PauseResumeButtonText", (0, 60), (300, 64), 30),
        button("RetryButton", "RetryButtonText", (0, -30), (300, 64), 30),
        button("PauseQuitButton", "PauseQuitButtonText", (0, -120), (300, 64), 30),
    ], active=False)


def confirmation_panel():
    return node("ConfirmationPanel", [rect(stretch=True)], [
        fill("Background", DIM, raycast=False),
        image("Window", "Drovik2Interface/Panel", (0, 0), (620, 260), color=PANEL, aspect=False),
        text("Question", "ConfirmationText", (0, 50), (560, 110), 28),
        button("ConfirmationYesButton", "ConfirmationYesButtonText", (-140, -70), (220, 60), 28),
        button("ConfirmationNoButton", "ConfirmationNoButtonText", (140, -70), (220, 60), 28),
    ], active=False)


def results_panel():
    p = "ResultsPanel"
    # The backdrop belongs to the filter: the panel hides its own children and shows them one by one.
    backdrop = image("Backdrop", "Drovik2Interface/Panel", (0, 26), (760, 618), color=[0.06, 0.07, 0.11, 0.8],
                     aspect=False)
    children = [
        fill("Filter", DIM, raycast=False, children=[backdrop]),
        text("Header", "ResultsHeaderText", (0, 290), (800, 64), 50, color=GOLD),
        text("Comment", None, (0, 232), (800, 40), 24, color=[0.9, 0.9, 0.95, 1]),
        group("Score", (0, 160), (600, 70), [
            text("Label", "ScoreText", (-150, 0), (260, 50), 28, align="MiddleRight"),
            text("ScoreValue", None, (150, 0), (260, 70), 50, align="MiddleLeft", color=GOLD)]),
        text("NewHighscore", "NewHighscoreText", (0, 112), (500, 34), 26, color=ORANGE),
        group("Time", (0, 72), (600, 44), [
            text("Label", "TimeText", (-150, 0), (260, 44), 26, align="MiddleRight"),
            text("Value", None, (150, 0), (260, 44), 32, align="MiddleLeft")]),
        group("Progress", (0, -40), (480, 140), goal_rows()),
        group("Cash", (0, -150), (600, 50), [
            text("Label", "CashText", (-150, 0), (260, 44), 26, align="MiddleRight"),
            text("CashValue", None, (150, 0), (260, 50), 36, align="MiddleLeft", color=[0.2, 0.85, 0.4, 1])]),
        button("QuitButton", "QuitButtonText", (-170, -250), (260, 62), 28),
        button("ContinueButton", "ContinueButtonText", (170, -250), (260, 62), 28),
        button("EndGameButton", "EndGameButtonText", (170, -250), (260, 62), 28),
        button("SubmitButton", "SubmitButtonText", (0, -320), (300, 50), 22),
        button("BrandingButton", "BrandingButtonText", (24, 24), (200, 50), 20, anchor=(0, 0), pivot=(0, 0),
               color=[0.9, 0.9, 1, 0.9]),
    ]
    fields = {"filter": "Filter", "brandingButton": "BrandingButton", "cash": "Cash", "time": "Time",
              "header": "Header", "comment": "Comment", "score": "Score", "newHighscore": "NewHighscore",
              "quitButton": "QuitButton", "continueButton": "ContinueButton", "submitButton": "SubmitButton",
              "endGameButton": "EndGameButton", "progress": "Progress"}
    comp = {"type": "ResultsPanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def game_over_panel():
    p = "GameOverPanel"
    children = [
        fill("Background", [0.25, 0.02, 0.02, 0.55], raycast=False),
        fill("Filter", [0, 0, 0, 0.35], raycast=False),
        text("Header", "GameOverHeaderText", (0, 200), (800, 80), 64, color=[0.95, 0.25, 0.2, 1]),
        text("Comment", None, (0, 110), (800, 40), 26),
        button("QuitButton", "QuitButtonText", (-170, -60), (260, 62), 28),
        button("RetryButton", "RetryButtonText", (170, -60), (260, 62), 28),
        button("BrandingButton", "BrandingButtonText", (24, 24), (200, 50), 20, anchor=(0, 0), pivot=(0, 0),
               color=[0.9, 0.9, 1, 0.9]),
    ]
    fields = {"background": "Background", "filter": "Filter", "brandingButton": "BrandingButton",
              "header": "Header", "comment": "Comment", "quitButton": "QuitButton", "retryButton": "RetryButton"}
    comp = {"type": "GameOverPanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def bar(name, pos, color):
    return group(name, pos, (220, 16), [
        image("BarBack", "Drovik2Interface/BarBack", (0, 0), (220, 16), color=[0.1, 0.1, 0.12, 0.9], aspect=False),
        node("BarFill", [rect((0, 0), (220, 16), anchor=(0, 0.5), pivot=(0, 0.5)),
                         {"type": "Image", "spriteName": "Drovik2Interface/BarFill", "color": color,
                          "raycastTarget": False},
                         # A warning flashes from white to the bar's own colour, and ends on that colour.
                         tween("XTweenColor", enabled=False, duration=0.5, playStyle="PingPong",
                               **{"from": WHITE, "to": color})]),
    ], anchor=(0, 1), pivot=(0, 1))


# The gadgets' icons: an orange tile with the gadget's initial, popping up from nothing when gained.
GADGETS = [("TimeFreeze", "T"), ("Pigeon", "P"), ("Magnet", "M"), ("CashForKills", "$"), ("RapidFire", "R")]


def gadget_icon(name, label, index):
    return image(name, "Drovik2Interface/Panel", (-92 + 46 * index, 0), (36, 36), color=[1, 0.6, 0.2, 1],
                 extra=[tween("XTweenScale", enabled=False, duration=0.3,
                              **{"from": [0, 0, 0], "to": [1, 1, 1]})],
                 children=[text("Label", None, size=(36, 36), font=22, color=[0.1, 0.05, 0.02, 1], outline=False,
                                literal=label)])


def touch_only_button():
    """HUD parts that double as touch buttons on phones (the slots fire and throw, the prompts get in and
    out); the display switches these buttons off on other builds."""
    return [{"type": "Button", "colors": SELECTED}, {"type": "TouchButton"}]


MINIMAP_SIZE = 180


def minimap():
    """The round map of the HUD, bottom left above the controls hint: the map camera draws its view into the
    holder's rectangle; the frame, the north marker and the pointers of far items lie over it."""
    p = path("GamePanel", "Minimap")
    half = MINIMAP_SIZE / 2
    north = node("North", [rect((0, 0), (0, 0)),
                           {"type": "MinimapIcon", "stickNorth": True, "minimap": p}],
                 [image("Marker", "Drovik2MinimapIcons/MinimapIconNorth", (-(half - 12), 0), (22, 22))])
    frame = [image(side, "Drovik2Interface/White", pos, size, color=[0.05, 0.06, 0.09, 0.95], aspect=False)
             for side, pos, size in [("FrameTop", (0, half), (MINIMAP_SIZE + 8, 4)),
                                     ("FrameBottom", (0, -half), (MINIMAP_SIZE + 8, 4)),
                                     ("FrameLeft", (-half, 0), (4, MINIMAP_SIZE + 8)),
                                     ("FrameRight", (half, 0), (4, MINIMAP_SIZE + 8))]]
    children = frame + [image("Centre", "Drovik2MinimapIcons/MinimapIconDrovik", (0, 0), (16, 16)),
                        group("MinimapIcons", (0, 0), (0, 0)), north]
    comp = {"type": "Minimap", "minimapIconsTransform": p + "/MinimapIcons"}
    return node("Minimap", [rect((24 + half, 76 + half), (MINIMAP_SIZE, MINIMAP_SIZE), (0, 0), (0.5, 0.5)), comp],
                children)


# The HUD's touch buttons: field of GamePanel -> (object name, sprite, anchor, position, size).
TOUCH_FIELDS = {"jumpButton": "JumpButton", "crouchButton": "CrouchButton", "primaryFireButton": "PrimaryFireButton",
                "secondaryFireButton": "SecondaryFireButton", "driftButton": "DriftButton",
                "pauseButton": "PauseButton", "drovikTimeButton": "DrovikTimeButton",
                "cycleWeaponButton": "CycleWeaponButton", "joystickLeft": "JoystickLeft",
                "joystickRight": "JoystickRight"}


def mobile_buttons():
    """Touch controls, shown only on touch builds: two thumb sticks in the bottom corners and round buttons
    between them; each button holds its virtual button while pressed."""
    def touch(name, sprite, pos, size=(96, 96), anchor=(1, 0), active=True):
        comps = [rect(pos, size, anchor, (0.5, 0.5)),
                 {"type": "Image", "spriteName": "Drovik2Interface/" + sprite, "color": [1, 1, 1, 0.8]},
                 {"type": "Button", "colors": SELECTED}, {"type": "TouchButton"}]
        return node(name, comps, active=active)

    def stick(name, anchor, pos, horizontal, vertical):
        return node(name, [rect(pos, (160, 160), anchor, (0.5, 0.5)),
                           {"type": "Image", "spriteName": "Drovik2Interface/Joystick", "color": [1, 1, 1, 0.6]},
                           {"type": "MobileJoystick", "horizontalAxisName": horizontal,
                            "verticalAxisName": vertical, "allowDoubleTap": name == "JoystickRight"}],
                    [image("Knob", "Drovik2Interface/JoystickKnob", (0, 0), (72, 72))])

    children = [
        stick("JoystickLeft", (0, 0), (170, 170), "Horizontal", "Vertical"),
        stick("JoystickRight", (1, 0), (-170, 170), "Mouse X", "Mouse Y"),
        touch("PrimaryFireButton", "FireButton", (-330, 110), active=False),
        touch("SecondaryFireButton", "FireButton", (-330, 220), (80, 80), active=False),
        touch("JumpButton", "JumpButton", (-300, 60)),
        touch("CrouchButton", "CrouchButton", (-410, 60), (80, 80)),
        touch("DriftButton", "DriftButton", (-300, 60), active=False),
        touch("DrovikTimeButton", "BulletTimeButton", (-120, 330), (80, 80)),
        touch("CycleWeaponButton", "CycleButton", (-220, 330), (72, 72), active=False),
        touch("PauseButton", "Pause", (-44, -44), (64, 64), anchor=(1, 1)),
    ]
    return node("MobileButtons", [rect(stretch=True)], children, active=False)


def game_panel():
    p = "GamePanel"
    pop = tween("XTweenScale", enabled=False, duration=0.25, **{"from": [1.3, 1.3, 1.3], "to": [1, 1, 1]})
    left_top = dict(anchor=(0, 1), pivot=(0, 1))
    right_top = dict(anchor=(1, 1), pivot=(1, 1))
    children = [
        group("Player", (20, -20), (72, 72), [image("Icon", "Drovik2Targets/Drovik", (0, 0), (72, 72))],
              **left_top),
        bar("Health", (104, -26), [0.85, 0.15, 0.12, 1]),
        bar("BulletTime", (104, -56), [0.3, 0.6, 1, 1]),
        group("Gadgets", (104, -82), (220, 36), [
            gadget_icon(g, label, i) for i, (g, label) in enumerate(GADGETS)], **left_top),
        node("Target", [rect((0, -20), (240, 64), (0.5, 1), (0.5, 1)),
                        {"type": "Image", "color": WHITE, "raycastTarget": False, "preserveAspect": True},
                        dict(pop)],
             [text("TargetValue", None, (110, 0), (140, 60), 40, align="MiddleLeft", literal="x 0")]),
        group("Time", (0, -88), (200, 40), [text("Value", None, (0, 0), (200, 40), 30, literal="0:00")],
              anchor=(0.5, 1), pivot=(0.5, 1)),
        # The label sits over the value, both against the right edge, so a short score is not left far from it.
        group("Score", (-24, -16), (300, 66), [
            text("Label", "ScoreText", (0, 21), (300, 24), 18, align="MiddleRight"),
            # Pinned at its right edge, so its pop grows leftwards and stays on screen.
            text("ScoreValue", None, (150, -11), (300, 44), 40, align="MiddleRight", color=GOLD, literal="0",
                 pivot=(1, 0.5), extra=[dict(pop)])], **right_top),
        node("Cash", [rect((-24, -84), (300, 40), (1, 1), (1, 1)), dict(pop)], [
            text("CashValue", None, (0, 0), (300, 40), 30, align="MiddleRight", color=[0.2, 0.85, 0.4, 1],
                 literal="$0")]),
        node("KillStreak", [rect((-24, -130), (200, 60), (1, 1), (1, 1)), dict(pop),
                            tween("XTweenAlpha", enabled=False, duration=3.0, **{"from": 1, "to": 0})],
             [text("Text", None, (0, 0), (200, 60), 44, align="MiddleRight", color=ORANGE)]),
        node("Weapon", [rect((-24, 24), (200, 90), (1, 0), (1, 0)), dict(pop)] + touch_only_button(), [
            image("WeaponIcon", "Drovik2Icons/DesertEagle", (0, 14), (150, 64)),
            text("WeaponAmmo", None, (0, -30), (150, 30), 24, active=False),
            image("InfinityIcon", "Drovik2Interface/Infinity", (0, -30), (48, 24))]),
        node("Explosive", [rect((-240, 24), (100, 90), (1, 0), (1, 0)), dict(pop)] + touch_only_button(), [
            image("ExplosiveIcon", "Drovik2Icons/Grenade", (0, 14), (56, 56)),
            text("ExplosiveAmmo", None, (0, -30), (100, 30), 24, literal="3"),
            image("InfinityIcon", "Drovik2Interface/Infinity", (0, -30), (48, 24), active=False)]),
        node("Crosshair", [rect((0, 0), (64, 64)),
                           {"type": "Image", "spriteName": "Drovik2Crosshairs/DefaultOff", "raycastTarget": False},
                           tween("XTweenScale", enabled=False, duration=0.2,
                                 **{"from": [1.4, 1.4, 1.4], "to": [1, 1, 1]}),
                           tween("XTweenAlpha", enabled=False, duration=0.2, **{"from": 0.3, "to": 1})]),
        # The vehicle's name and controls, growing upwards from just above the get-out prompt; narrow enough
        # to stay clear of the minimap at 4:3.
        text("Message", None, (0, 96), (520, 140), 22, align="LowerCenter", anchor=(0.5, 0), pivot=(0.5, 0)),
        group("Vehicle", (0, 70), (400, 40), [
            text("VehicleEnter", "VehicleEnterText", (0, 0), (400, 40), 24, color=GOLD, extra=touch_only_button()),
            text("VehicleExit", "VehicleExitText", (0, 0), (400, 40), 24, color=GOLD, extra=touch_only_button())],
              anchor=(0.5, 0)),
        # Two lines at most, so that at 4:3 the hint stays clear of the explosive and weapon slots.
        text("Controls", "ControlsText", (24, 20), (500, 44), 16, align="LowerLeft", anchor=(0, 0), pivot=(0, 0),
             color=[0.85, 0.85, 0.9, 0.85]),
        minimap(),
        # Low enough that a pop-up with a streak banner, which starts twice as high, stays below the target
        # counter and the timer at the top.
        group("PickUps", (0, 20), (10, 10)),
        # A pop-up rises, stays a moment and fades, so the last one does not stay on screen until the next.
        node("PickUpTemplate", [rect((0, 64), (500, 90)),
                                tween("XTweenPosition", duration=1.2, **{"from": [0, 0, 0], "to": [0, 64, 0]}),
                                tween("XTweenAlpha", duration=0.6, startDelay=1.8, **{"from": 1, "to": 0}),
                                tween("XTweenScale", enabled=False, duration=0.3,
                                      **{"from": [0.001, 0.001, 0.001], "to": [1, 1, 1]})],
             [image("Icon", None, (0, 40), (160, 44), extra=[tween("XTweenRotation", enabled=False, duration=0.3)]),
              text("Header", None, (0, 6), (500, 40), 32),
              text("Description", None, (0, -28), (500, 32), 24)], active=False, tag="PickUpDynamic"),
        fill("Hit", [1, 1, 1, 0.55], raycast=False),
        text("GetReady", None, (0, 40), (900, 110), 88, color=GOLD),
        text("Go", "GoText", (0, 40), (600, 140), 120, color=ORANGE),
        node("Mission", [rect((0, 130), (760, 150)),
                         {"type": "Image", "spriteName": "Drovik2Interface/Panel", "color": PANEL,
                          "raycastTarget": False}], [
            text("Header", None, (0, 36), (720, 50), 36, color=GOLD),
            text("Description", None, (0, -26), (720, 70), 22, outline=False)]),
        node("Progress", [rect((0, -40), (520, 150)),
                          {"type": "Image", "spriteName": "Drovik2Interface/Panel", "color": PANEL,
                           "raycastTarget": False}], goal_rows()),
        group("BrandingButton", (0, 0), (1, 1), anchor=(0, 0)),
        mobile_buttons(),
    ]
    names = {"brandingButton": "BrandingButton", "controls": "Controls", "weapon": "Weapon",
             "crosshair": "Crosshair", "explosive": "Explosive", "gadgets": "Gadgets", "getReady": "GetReady",
             "go": "Go", "mission": "Mission", "progress": "Progress", "score": "Score", "killStreak": "KillStreak",
             "target": "Target", "player": "Player", "health": "Health", "bulletTime": "BulletTime", "hit": "Hit",
             "cash": "Cash", "message": "Message", "pickUps": "PickUps", "pickUpTemplate": "PickUpTemplate",
             "vehicle": "Vehicle", "time": "Time", "minimap": "Minimap", "mobileButtons": "MobileButtons"}
    names.update({field: "MobileButtons/" + name for field, name in TOUCH_FIELDS.items()})
    comp = {"type": "GamePanel"}
    comp.update({k: path(p, v) for k, v in names.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def fade_panel():
    fades = [("FadeInMenu", [0, 0, 0], 1, 0, 1.0), ("FadeOutMenu", [0, 0, 0], 0, 1, 1.0),
             ("FadeInBack", [0, 0, 0], 1, 0, 0.5), ("FadeWhiteFlash", [1, 1, 1], 1, 0, 0.6),
             ("FadeWhiteShort", [1, 1, 1], 0.8, 0, 0.25), ("FadeInGame", [0, 0, 0], 1, 0, 1.5),
             ("FadeOutGame", [0, 0, 0], 0, 1, 0.9)]
    children = [fill(name, rgb + [start], raycast=False, active=False,
                     extra=[tween("XTweenAlpha", duration=d, includeChildren=False, **{"from": start, "to": end})])
                for name, rgb, start, end, d in fades]
    return node("FadePanel", [rect(stretch=True)], children, active=False)


def achievement_panel():
    banner = node("Achievement", [
        rect((0, -20), (560, 96), (0.5, 1), (0.5, 1)),
        {"type": "Image", "spriteName": "Drovik2Interface/Panel", "color": PANEL, "raycastTarget": False},
        tween("XTweenPosition", duration=0.5, **{"from": [0, 140, 0], "to": [0, -20, 0]}),
        tween("XTweenAlpha", duration=1.0, startDelay=4.0, **{"from": 1, "to": 0})],
        [image("Icon", None, (-230, 0), (72, 72)),
         text("Header", None, (40, 26), (440, 34), 26, align="MiddleLeft", color=GOLD),
         text("Description", None, (40, -4), (440, 28), 18, align="MiddleLeft", outline=False),
         text("Progress", None, (40, -30), (440, 24), 16, align="MiddleLeft", color=ORANGE, outline=False)],
        active=False)
    return node("AchievementPanel", [rect(stretch=True)], [banner], active=False)


# ---- shop and settings ------------------------------------------------------------------------------

GREEN = [0.2, 0.85, 0.4, 1]


def shop_tile():
    """One item tile, cloned fifteen times into the grid: the item's picture is the tile's own image."""
    frame = [0.99, 0.82, 0.2, 1]
    selector = group("Selector", (0, -10), (100, 110), [
        image("Top", "Drovik2Interface/White", (0, 53), (100, 4), color=frame, aspect=False),
        image("Bottom", "Drovik2Interface/White", (0, -53), (100, 4), color=frame, aspect=False),
        image("Left", "Drovik2Interface/White", (-48, 0), (4, 110), color=frame, aspect=False),
        image("Right", "Drovik2Interface/White", (48, 0), (4, 110), color=frame, aspect=False)], active=False)
    # The picture above, its price below it, inside the 104 units between rows.
    comps = [rect((0, 0), (80, 80)), {"type": "Image", "color": WHITE, "preserveAspect": True},
             {"type": "Button", "colors": SELECTED}]
    children = [
        text("Price", None, (0, -50), (120, 20), 15, color=WHITE),
        image("Check", "Drovik2Interface/Check", (31, 31), (24, 24), active=False),
        image("New", "Drovik2Interface/New", (24, 33), (40, 20), active=False),
        selector,
    ]
    return node("ShopItemTemplate", comps, children, active=False)


def shop_panel():
    p = "ShopPanel"
    info = node("Information", [rect((0, -172), (820, 128)),
                                {"type": "Image", "spriteName": "Drovik2Interface/Panel", "color": PANEL,
                                 "raycastTarget": False}], [
        # The texts end short of the buy button's left edge (155), so a long description wraps before it.
        text("InformationHeader", None, (-125, 36), (530, 36), 28, align="MiddleLeft", color=GOLD),
        text("InformationDescription", None, (-125, -16), (530, 66), 18, align="UpperLeft", outline=False),
        button("BuyButton", None, (270, 0), (230, 64), 26),
        group("Owned", (270, 0), (230, 64), [
            image("Icon", "Drovik2Interface/Check", (-70, 0), (36, 36)),
            text("Text", "OwnedText", (20, 0), (160, 50), 28, align="MiddleLeft", color=GREEN)]),
        text("NotEnoughCash", "NotEnoughCashText", (270, 48), (300, 28), 20, color=ORANGE),
    ])
    children = [
        fill("Background", DIM, raycast=False),
        text("Header", "ShopHeaderText", (0, 290), (500, 60), 44, color=GOLD),
        group("Cash", (310, 290), (260, 50), [
            text("Label", "CashText", (-60, 0), (100, 40), 20, align="MiddleRight"),
            text("CashValue", None, (70, 0), (150, 50), 30, align="MiddleLeft", color=GREEN, overflow=True)]),
        group("ShopItems", (0, 40), (0, 0)),
        info,
        button("ShopBackButton", "BackButtonText", (0, -290), (220, 56), 24),
        button("BrandingButton", "BrandingButtonText", (24, 24), (200, 50), 20, anchor=(0, 0), pivot=(0, 0),
               color=[0.9, 0.9, 1, 0.9]),
        shop_tile(),
    ]
    fields = {"background": "Background", "brandingButton": "BrandingButton", "header": "Header",
              "shopItemTemplate": "ShopItemTemplate", "shopItems": "ShopItems", "shopBackButton": "ShopBackButton",
              "information": "Information", "informationHeader": "Information/InformationHeader",
              "informationDescription": "Information/InformationDescription", "buyButton": "Information/BuyButton",
              "buyButtonText": "Information/BuyButton/Label", "owned": "Information/Owned",
              "notEnoughCash": "Information/NotEnoughCash", "cash": "Cash", "cashValue": "Cash/CashValue"}
    comp = {"type": "ShopPanel"}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


# Chosen options show their highlight with a dark label; the others only their label, which also takes the
# pointer so they can be clicked while the highlight is off.
SETTING_NORMAL = [0.92, 0.93, 0.97, 1]
SETTING_CHOSEN = [0.08, 0.08, 0.1, 1]
OPTIONS_LEFT = -150
OPTIONS_WIDTH = 590


def option(name, key=None, literal=None, pos=(0, 0), size=(100, 32), font=18):
    comps = [rect(pos, size), {"type": "Image", "spriteName": "Drovik2Interface/Button", "color": GOLD},
             {"type": "Button", "colors": SELECTED}]
    label = text("Label", key, size=size, font=font, color=SETTING_NORMAL, outline=False, literal=literal)
    label["components"][0] = rect(stretch=True)
    label["components"][1]["raycastTarget"] = True
    return node(name, comps, [label])


def option_row(group_name, label_key, y, options, width=None, font=18):
    """A caption at the left and a group of option buttons spread over the options' column."""
    pitch = OPTIONS_WIDTH / max(len(options), 1) if width is None else width + 10
    w = width or pitch - 6
    buttons = [option(name, key, literal, (OPTIONS_LEFT + pitch * i + w / 2, 0), (w, 32), font)
               for i, (name, key, literal) in enumerate(options)]
    caption = text(group_name + "Caption", label_key, (-300, y), (250, 32), 18, align="MiddleRight",
                   color=[0.85, 0.87, 0.93, 1])
    return [caption, group(group_name, (0, y), (0, 0), buttons)]


def numbered(prefix, count):
    return [(prefix + str(i) + "Button", None, str(i)) for i in range(count)]


def on_off(prefix):
    return [(prefix + "OnButton", "OnText", None), (prefix + "OffButton", "OffText", None)]


RESOLUTIONS = [(1024, 768), (1280, 720), (1280, 1024), (1366, 768), (1680, 1050), (1920, 1080)]
LANGUAGES = [("English", "English"), ("Deutsch", "Deutsch")]


def settings_panel():
    p = "SettingsPanel"
    audio = group("AudioSettings", (0, 0), (0, 0),
                  option_row("Music", "SettingsMusicText", 240, on_off("Music"), 110) +
                  option_row("MusicVolume", "SettingsMusicVolumeText", 202, numbered("MusicVolume", 11)) +
                  option_row("Sound", "SettingsSoundText", 164, on_off("Sound"), 110) +
                  option_row("SoundVolume", "SettingsSoundVolumeText", 126, numbered("SoundVolume", 11)))
    graphics = group("Graphics", (0, 48), (0, 0),
                     option_row("Fullscreen", "SettingsFullscreenText", 38, on_off("Fullscreen"), 110) +
                     option_row("FullscreenResolution", "SettingsResolutionText", 0,
                                [("FullscreenResolution%dButton" % j, None, "%dx%d" % r)
                                 for j, r in enumerate(RESOLUTIONS)], font=15) +
                     option_row("EffectsQuality", "SettingsEffectsQualityText", -38,
                                [("EffectsQualityLowButton", "LowText", None),
                                 ("EffectsQualityMediumButton", "MediumText", None),
                                 ("EffectsQualityHighButton", "HighText", None)], 140))
    controls = group("Controls", (0, -85), (0, 0),
                     option_row("InvertMouse", "SettingsInvertMouseText", 30, on_off("InvertMouse"), 110) +
                     option_row("MouseSensitivity", "SettingsMouseSensitivityText", -8,
                                numbered("MouseSensitivity", 11)) +
                     option_row("Language", "SettingsLanguageText", -46,
                                [("Language%sButton" % code, None, label) for code, label in LANGUAGES], 140) +
                     [group("CameraMode", (0, -84), (0, 0))])
    children = [
        fill("Background", DIM, raycast=False),
        image("SettingsWindow", "Drovik2Interface/Panel", (0, 40), (920, 470), color=PANEL, aspect=False),
        text("Header", "SettingsHeaderText", (0, 296), (600, 56), 42, color=GOLD),
        audio, graphics, controls,
        button("SettingsBackButton", "BackButtonText", (0, -290), (220, 56), 24),
    ]
    groups = {"music": "AudioSettings/Music", "musicVolume": "AudioSettings/MusicVolume",
              "sound": "AudioSettings/Sound", "soundVolume": "AudioSettings/SoundVolume",
              "fullscreen": "Graphics/Fullscreen", "fullscreenResolution": "Graphics/FullscreenResolution",
              "effectsQuality": "Graphics/EffectsQuality", "invertMouse": "Controls/InvertMouse",
              "mouseSensitivity": "Controls/MouseSensitivity", "cameraMode": "Controls/CameraMode",
              "language": "Controls/Language"}
    fields = {"audioSettings": "AudioSettings", "graphics": "Graphics", "controls": "Controls",
              "settingsBackButton": "SettingsBackButton", "settingsWindow": "SettingsWindow"}
    fields.update(groups)
    comp = {"type": "SettingsPanel", "normalColor": SETTING_NORMAL, "greyColor": SETTING_CHOSEN}
    comp.update({k: path(p, v) for k, v in fields.items()})
    return node(p, [rect(stretch=True), comp], children, active=False)


def credits_panel():
    notice = text("Body", None, (0, 60), (800, 200), 24, align="MiddleCenter", outline=False,
                  extra=[{"type": "VelmoraCreditsText"}])
    return plain_panel("CreditsPanel", "CreditsHeaderText", "CreditsBackButton",
                       extra_children=[notice, text("Version", None, (0, -220), (600, 30), 18)])


def interface_root():
    panels = [
        plain_panel("PreloaderPanel", "LoadingText", None),
        plain_panel("SplashPanel", "VelmoraPresentsText", None,
                    extra_children=[button("SplashButton", "BrandingButtonText", (0, -200), (260, 60))]),
        menu_panel(),
        mission_select_panel(),
        shop_panel(),
        achievements_panel(),
        credits_panel(),
        settings_panel(),
        plain_panel("HelpPanel", "HelpHeaderText", "HelpBackButton", "HelpBodyText"),
        end_game_panel(),
        game_panel(),
        # Medal news lies over the heads-up display but under the panels that take the screen (pause,
        # results, game over), so a medal won with the mission does not cover the results' header.
        achievement_panel(),
        pause_panel(),
        confirmation_panel(),
        results_panel(),
        game_over_panel(),
        options_panel(),
        overlay_panel(),
        fade_panel(),
    ]
    fields = {"preloaderPanel": "PreloaderPanel", "splashPanel": "SplashPanel",
              "missionSelectPanel": "MissionSelectPanel", "shopPanel": "ShopPanel", "gamePanel": "GamePanel",
              "fadePanel": "FadePanel", "menuPanel": "MenuPanel", "achievementPanel": "AchievementPanel",
              "pausePanel": "PausePanel", "optionsPanel": "OptionsPanel", "gameOverPanel": "GameOverPanel",
              "resultsPanel": "ResultsPanel", "helpPanel": "HelpPanel", "settingsPanel": "SettingsPanel",
              "achievementsOverviewPanel": "AchievementsPanel", "confirmationPanel": "ConfirmationPanel",
              "creditsPanel": "CreditsPanel", "endGamePanel": "EndGamePanel", "overlayPanel": "OverlayPanel"}
    comp = {"type": "InterfaceScript"}
    comp.update({k: path(v) for k, v in fields.items()})
    comp["gamePanelScript"] = path("GamePanel")
    canvas = {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1.0}
    root = {"name": ROOT, "layer": "UI", "components": [canvas, comp], "children": panels}
    slice_panels(root)
    return root


# The rounded rims of the panel and button sprites (spritegen's "Panel", 64 x 64, and "Button", 128 x 40,
# both with corners of radius 10): their corners and edges keep their size and only the middle stretches,
# so a big window or a wide button keeps the same crisp rim as the small tile.
SLICED_BORDERS = {"Drovik2Interface/Panel": [12, 12, 12, 12], "Drovik2Interface/Button": [12, 12, 12, 12]}


def slice_panels(o):
    for c in o.get("components", []):
        border = SLICED_BORDERS.get(c.get("spriteName")) if c.get("type") == "Image" else None
        if border:
            # "fields" reaches the image's own "type", which the component's type name hides.
            c["fields"] = {"type": "Sliced"}
            c["border"] = border
            c.pop("preserveAspect", None)
    for child in o.get("children", []):
        slice_panels(child)


def menu_objects():
    dummies = [("StartMenuCamera_Dummy", [0, 40, -60]), ("MenuCamera_Dummy", [0, 30, -40]),
               ("EndMenuCamera_Dummy", [0, 12, -20]), ("MissionSelectCamera_Dummy", [40, 30, -20]),
               ("ShopCamera_Dummy", [-40, 20, -20]), ("AchievementsCamera_Dummy", [20, 50, 20]),
               ("CreditsCamera_Dummy", [-20, 60, 40]), ("SettingsCamera_Dummy", [30, 25, 30]),
               ("HelpCamera_Dummy", [-30, 25, 30])]
    return {"name": "MenuObjects", "components": [],
            "children": [{"name": n, "position": p, "components": []} for n, p in dummies]}


def cinematic_cameras():
    """Where the cinematic shots of the named trigger volumes look from; shown during the level."""
    dummies = [("KatieCamera_Dummy", [10, 8, 30]), ("BigBossCamera_Dummy", [-10, 12, 40])]
    # The volumes that start them: a box on the ground ahead of each camera, firing once per level.
    volumes = [("Katie", [10, 2, 42]), ("BigBoss", [-10, 2, 54])]
    children = [{"name": n, "position": p, "components": []} for n, p in dummies]
    children += [{"name": n, "position": p, "components": [
        {"type": "BoxCollider", "size": [8, 4, 8], "isTrigger": True}, {"type": "TriggerInterface"}]}
        for n, p in volumes]
    return {"name": "CinematicCameras", "components": [], "children": children}


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    mine = {ROOT, "EventSystem", "MenuObjects", "CinematicCameras"}
    scene["objects"] = [o for o in scene["objects"] if o.get("name") not in mine]
    scene["objects"] += [{"name": "EventSystem", "layer": "UI", "components": [{"type": "EventSystem"}]},
                         menu_objects(), cinematic_cameras(), interface_root()]
    with open(SCENE, "w") as f:
        f.write(dump_scene(scene))
    return 0


def one_line(value):
    return json.dumps(value, ensure_ascii=False)


def dump_object(o, indent):
    """An object on one line when it has no children or fits a line, else its keys one per line and its children below.
    A mission stays on one line whatever its length: the city generator rewrites the scene's missions line by line."""
    pad = " " * indent
    if not o.get("children") or len(pad + one_line(o)) <= 112 or re.fullmatch(r"Mission\d+", o.get("name", "")):
        return pad + one_line(o)
    lines = [pad + "{"]
    keys = [k for k in o if k != "children"]
    for k in keys:
        lines.append(pad + "  " + one_line(k) + ": " + one_line(o[k]) + ",")
    lines.append(pad + '  "children": [')
    lines.append(",\n".join(dump_object(c, indent + 4) for c in o["children"]))
    lines.append(pad + "  ]")
    lines.append(pad + "}")
    return "\n".join(lines)


def dump_scene(scene):
    body = ",\n".join(dump_object(o, 4) for o in scene["objects"])
    return '{\n  "objects": [\n' + body + "\n  ]\n}\n"


if __name__ == "__main__":
    sys.exit(main())
