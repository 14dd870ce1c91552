#!/usr/bin/env python3
"""Writes the pick-up templates (content/Prefabs/PickUps/PickUp<Kind>_Prefab.json), their materials
(content/Materials/PickUps/) and the collection effects (content/Prefabs/Effects/<Effect>_PS.json).

Each pick-up is a small figure of primitives on the "PickUps" layer, centred on its root so that the
bounds of its parts (which size the collection distance) sit round the origin. Run from the repository
root: python3 tools/pickupgen/make_pickups.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

COLOURS = {
    "Red": [0.85, 0.1, 0.1, 1.0],
    "White": [0.95, 0.95, 0.95, 1.0],
    "Green": [0.15, 0.7, 0.25, 1.0],
    "DarkGreen": [0.2, 0.35, 0.15, 1.0],
    "Gunmetal": [0.25, 0.27, 0.3, 1.0],
    "Orange": [0.95, 0.55, 0.1, 1.0],
    "Silver": [0.78, 0.8, 0.84, 1.0],
    "Gold": [0.95, 0.78, 0.15, 1.0],
    "Ruby": [0.75, 0.05, 0.2, 1.0],
    "Diamond": [0.6, 0.85, 1.0, 1.0],
    "Brown": [0.5, 0.33, 0.17, 1.0],
    "Blue": [0.15, 0.35, 0.85, 1.0],
    "Purple": [0.5, 0.2, 0.7, 1.0],
    "Pink": [0.95, 0.45, 0.65, 1.0],
    "Black": [0.08, 0.08, 0.09, 1.0],
}


def part(name, mesh, colour, position=(0.0, 0.0, 0.0), scale=(1.0, 1.0, 1.0), rotation=None):
    obj = {"name": name, "layer": "PickUps", "position": [float(v) for v in position],
           "scale": [float(v) for v in scale],
           "components": [{"type": "MeshFilter", "mesh": mesh},
                          {"type": "MeshRenderer", "material": "Materials/PickUps/" + colour + "_Material",
                           "castShadows": False}]}
    if rotation is not None:
        obj["rotation"] = [float(v) for v in rotation]
    return obj


def cash(colour, size):
    return [part("Note", "Box", colour, scale=(size, size * 0.5, 0.12)),
            part("Band", "Box", "White", scale=(size * 0.2, size * 0.52, 0.14))]


def gem(colour, size):
    return [part("Stone", "Sphere", colour, scale=(size, size * 1.2, size), rotation=(0.0, 0.0, 45.0))]


def skin(colour):
    return [part("Shirt", "Box", colour, scale=(0.5, 0.45, 0.12)),
            part("Collar", "Box", "White", position=(0.0, 0.2, 0.0), scale=(0.22, 0.08, 0.14))]


KINDS = {
    "HealthSmall": [part("Bar", "Box", "Red", scale=(0.45, 0.15, 0.12)),
                    part("Post", "Box", "Red", scale=(0.15, 0.45, 0.12))],
    "HealthBig": [part("Back", "Box", "White", scale=(0.75, 0.75, 0.1)),
                  part("Bar", "Box", "Red", position=(0.0, 0.0, 0.03), scale=(0.6, 0.2, 0.1)),
                  part("Post", "Box", "Red", position=(0.0, 0.0, 0.03), scale=(0.2, 0.6, 0.1))],
    "Weapon": [part("Body", "Box", "Gunmetal", scale=(0.7, 0.16, 0.12)),
               part("Grip", "Box", "Gunmetal", position=(-0.2, -0.15, 0.0), scale=(0.12, 0.26, 0.1))],
    "Explosive": [part("Shell", "Sphere", "DarkGreen", scale=(0.35, 0.4, 0.35)),
                  part("Pin", "Cylinder", "Gunmetal", position=(0.0, 0.24, 0.0), scale=(0.08, 0.06, 0.08))],
    "Gadget": [part("Case", "Cylinder", "Orange", scale=(0.4, 0.2, 0.4), rotation=(90.0, 0.0, 0.0)),
               part("Light", "Sphere", "White", position=(0.0, 0.0, 0.1), scale=(0.15, 0.15, 0.15))],
    "SkinTommy": skin("Blue"),
    "SkinSonny": skin("Pink"),
    "SkinArnold": skin("DarkGreen"),
    "SkinBruce": skin("Black"),
    "CashSmall": cash("Green", 0.35),
    "CashMedium": cash("Green", 0.5),
    "CashBig": cash("Green", 0.65),
    "CashBriefcase": [part("Case", "Box", "Brown", scale=(0.7, 0.5, 0.16)),
                      part("Handle", "Box", "Black", position=(0.0, 0.3, 0.0), scale=(0.25, 0.08, 0.08))],
    "Silver": gem("Silver", 0.3),
    "Gold": gem("Gold", 0.32),
    "Ruby": gem("Ruby", 0.3),
    "Diamond": gem("Diamond", 0.34),
    "ColdOne": [part("Can", "Cylinder", "Silver", scale=(0.2, 0.2, 0.2)),
                part("Label", "Cylinder", "Red", scale=(0.21, 0.1, 0.21))],
    "HiddenPackage": [part("Parcel", "Box", "Brown", scale=(0.6, 0.45, 0.45)),
                      part("String", "Box", "Gold", scale=(0.62, 0.06, 0.47)),
                      part("Knot", "Box", "Gold", scale=(0.06, 0.47, 0.47))],
}

# Collection effects: a short burst in the pick-up's colour.
EFFECTS = {
    "HealthEffect": [1.0, 0.2, 0.2, 0.9],
    "CashEffect": [0.3, 1.0, 0.4, 0.9],
    "PackageEffect": [1.0, 0.85, 0.3, 0.9],
}


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as out:
        json.dump(data, out, indent=1)
        out.write("\n")


def main():
    for colour, rgba in COLOURS.items():
        write("Materials/PickUps/%s_Material.json" % colour, {"shader": "Standard", "color": rgba})
    for kind, parts in KINDS.items():
        # Without a renderer of its own the root's bounds are its parts' together.
        root = {"name": "PickUp" + kind, "layer": "PickUps", "children": parts}
        write("Prefabs/PickUps/PickUp%s_Prefab.json" % kind, root)
    for effect, colour in EFFECTS.items():
        write("Prefabs/Effects/%s_PS.json" % effect, {
            "name": effect,
            "components": [{"type": "ParticleSystem", "looping": False, "playOnAwake": True,
                            "rateOverTime": 0.0, "duration": 0.1, "burstCount": 16, "startSpeed": 2.5,
                            "startLifetime": 0.8, "startSize": 0.18, "startColor": colour,
                            "coneAngle": 180.0, "gravityModifier": -0.2, "maxParticles": 16}]})
    print("pickupgen: %d pick-ups, %d materials, %d effects" % (len(KINDS), len(COLOURS), len(EFFECTS)))


if __name__ == "__main__":
    main()
