#!/usr/bin/env python3
"""Writes the vehicle templates content/Prefabs/Vehicles/<name>_Prefab.json from primitives, their
materials, and the wreck smoke and fire effects (the debris material belongs to the destructibles). Run from the repository root; the output is committed.

Layout the vehicle code finds by name: a root without a body (the code adds it), the model child named
like the template with the hull collider, mesh-carrying parts below it (they become debris), wheels
"<model>WheelLF"/"RF"/"LB<n>"/"RB<n>", the smoke anchor "<model>Smoke", and for cars the camera anchor
"Car" that the "Car" camera set follows."""
import json
import os

ROOT = os.path.join("content")
PREFABS = os.path.join(ROOT, "Prefabs")
MATERIALS = os.path.join(ROOT, "Materials")


def material(path, color, shader="Standard"):
    full = os.path.join(MATERIALS, path + ".json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump({"shader": shader, "color": color}, f)
        f.write("\n")
    return "Materials/" + path


def part(name, mesh, mat, position, scale, rotation=None, children=None):
    node = {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "material": mat}]}
    if rotation:
        node["rotation"] = rotation
    if children:
        node["children"] = children
    return node


def anchor(name, position, children=None):
    node = {"name": name, "position": position}
    if children:
        node["children"] = children
    return node


TIRE = None
GLASS = None


def wheels(model, radius, width, half_track, front_z, back_zs):
    out = []
    def wheel(suffix, x, z):
        return part(model + "Wheel" + suffix, "Cylinder", TIRE, [x, radius, z], [2 * radius, width / 2, 2 * radius],
                    rotation=[0, 0, 90])
    out.append(wheel("LF", -half_track, front_z))
    out.append(wheel("RF", half_track, front_z))
    for i, z in enumerate(back_zs, start=1):
        out.append(wheel("LB%d" % i, -half_track, z))
        out.append(wheel("RB%d" % i, half_track, z))
    return out


def write_template(name, root):
    full = os.path.join(PREFABS, "Vehicles", name + "_Prefab.json")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(root, f, indent=1)
        f.write("\n")


# Car kinds: (key, paint, length, width, body height, cabin (length, height, offset z), wheel radius, rear axles)
CARS = [
    ("TrafficBus", [0.85, 0.55, 0.1, 1], 11.0, 2.5, 2.4, (10.0, 0.9, 0.0), 0.55, 1),
    ("TrafficSchoolBus", [0.95, 0.75, 0.1, 1], 10.0, 2.4, 2.2, (9.0, 0.9, -0.2), 0.55, 1),
    ("TrafficSedan", [0.55, 0.6, 0.65, 1], 4.6, 1.8, 0.7, (2.4, 0.55, -0.2), 0.36, 1),
    ("TrafficDeliveryTruck", [0.9, 0.9, 0.88, 1], 6.5, 2.2, 1.0, (1.8, 0.9, 2.0), 0.45, 1),
    ("TrafficHatchback", [0.7, 0.15, 0.15, 1], 3.9, 1.7, 0.7, (2.2, 0.6, -0.4), 0.33, 1),
    ("TrafficVan", [0.3, 0.45, 0.6, 1], 5.0, 2.0, 1.0, (3.8, 0.9, -0.4), 0.38, 1),
    ("TrafficPolice", [0.1, 0.12, 0.2, 1], 4.8, 1.85, 0.7, (2.4, 0.55, -0.2), 0.36, 1),
    ("TrafficTaxi", [0.95, 0.8, 0.1, 1], 4.7, 1.8, 0.7, (2.4, 0.55, -0.2), 0.36, 1),
    ("TrafficSportsCar", [0.8, 0.1, 0.1, 1], 4.3, 1.9, 0.55, (1.8, 0.45, -0.3), 0.34, 1),
    ("TrafficTruck", [0.25, 0.4, 0.25, 1], 7.5, 2.4, 1.2, (2.0, 1.1, 2.5), 0.5, 2),
    ("TrafficTruckTrailer", [0.6, 0.6, 0.62, 1], 12.0, 2.5, 1.4, (2.0, 1.1, 4.8), 0.5, 3),
    ("TrafficTruckGasTrailer", [0.75, 0.75, 0.78, 1], 12.0, 2.5, 1.4, (2.0, 1.1, 4.8), 0.5, 3),
    ("ArmyTruck", [0.3, 0.36, 0.22, 1], 7.0, 2.4, 1.2, (2.0, 1.1, 2.3), 0.55, 2),
    ("ArmyTruckCloth", [0.33, 0.38, 0.25, 1], 7.0, 2.4, 1.2, (2.0, 1.1, 2.3), 0.55, 2),
    ("Limousine", [0.05, 0.05, 0.06, 1], 7.0, 1.9, 0.75, (4.5, 0.5, -0.3), 0.36, 1),
    ("SwatVan", [0.12, 0.14, 0.18, 1], 5.6, 2.2, 1.3, (4.2, 1.0, -0.4), 0.42, 1),
    ("Van", [0.85, 0.85, 0.85, 1], 5.0, 2.0, 1.0, (3.8, 0.9, -0.4), 0.38, 1),
]


def car(key, paint, length, width, height, cabin, radius, rear_axles):
    paint_mat = material("Vehicles/" + key + "_Material", paint)
    bottom = radius * 0.9
    body_y = bottom + height / 2
    cabin_len, cabin_h, cabin_z = cabin
    front_z = length / 2 - radius * 1.6
    back_zs = [-(length / 2 - radius * 1.6) + i * radius * 2.3 for i in range(rear_axles)]
    model_children = [
        part(key + "Body", "Box", paint_mat, [0, body_y, 0], [width, height, length]),
        part(key + "Cabin", "Box", GLASS, [0, bottom + height + cabin_h / 2, cabin_z],
             [width * 0.9, cabin_h, cabin_len]),
    ] + wheels(key, radius, width * 0.14, width / 2 - width * 0.07, front_z, back_zs)
    model_children.append(anchor(key + "Smoke", [0, bottom + height, length / 2 - 0.6]))
    model = {"name": key,
             "components": [{"type": "BoxCollider", "center": [0, (bottom + height + cabin_h) / 2 + 0.05, 0],
                             "size": [width, bottom + height + cabin_h - 0.1, length]}],
             "children": model_children}
    root = {"name": key, "layer": "Vehicles",
            "children": [model, anchor("Car", [0, bottom + height, 0])]}
    write_template(key, root)


def tank():
    hull = material("Vehicles/TankHull_Material", [0.32, 0.37, 0.24, 1])
    dark = material("Vehicles/TankDark_Material", [0.18, 0.2, 0.15, 1])
    material("Vehicles/TankTrack_Material", [0.12, 0.12, 0.12, 1])
    track = "Materials/Vehicles/TankTrack_Material"
    radius = 0.45
    # The turret and barrel turn, so they are unscaled anchors carrying their shapes.
    turret = anchor("TankTurret", [0, 2.05, -0.3], children=[
        part("TankTurretBody", "Box", hull, [0, 0, 0], [2.2, 0.7, 2.6]),
        anchor("TankTurretBarrel", [0, 0.0, 1.3], children=[
            part("TankTurretBarrelTube", "Cylinder", dark, [0, 0, 1.6], [0.25, 1.6, 0.25], rotation=[90, 0, 0]),
            anchor("TankMuzzleFlash", [0, 0, 3.3]),
        ]),
    ])
    children = [
        part("TankHull", "Box", hull, [0, 1.2, 0], [3.2, 1.0, 6.0]),
        part("TankLeftTrack", "Box", track, [-1.75, 0.55, 0], [0.6, 1.0, 6.2]),
        part("TankRightTrack", "Box", track, [1.75, 0.55, 0], [0.6, 1.0, 6.2]),
        turret,
    ] + wheels("Tank", radius, 0.5, 1.75, 2.4, [-2.4 + i * 1.2 for i in range(4)])
    children.append(anchor("TankSmoke", [0, 1.8, -2.2]))
    model = {"name": "Tank",
             "components": [{"type": "BoxCollider", "center": [0, 1.25, 0], "size": [4.0, 2.1, 6.2]}],
             "children": children}
    write_template("Tank", {"name": "Tank", "layer": "Vehicles", "children": [model]})


def effects():
    smoke = {"name": "VehicleSmoke", "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 12.0, "duration": 1.0,
         "startSpeed": 1.5, "startLifetime": 2.5, "startSize": 1.2, "startColor": [0.2, 0.2, 0.2, 0.6],
         "coneAngle": 15.0, "gravityModifier": -0.15, "maxParticles": 40}]}
    fire = {"name": "VehicleFire", "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 25.0, "duration": 1.0,
         "startSpeed": 2.0, "startLifetime": 0.7, "startSize": 0.9, "startColor": [1.0, 0.5, 0.1, 0.9],
         "coneAngle": 20.0, "gravityModifier": -0.3, "maxParticles": 30}]}
    for name, node in (("VehicleSmoke_prefab", smoke), ("VehicleFire_prefab", fire)):
        with open(os.path.join(PREFABS, "Effects", name + ".json"), "w") as f:
            json.dump(node, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    TIRE = material("Vehicles/Tire_Material", [0.08, 0.08, 0.08, 1])
    GLASS = material("Vehicles/Glass_Material", [0.45, 0.6, 0.7, 1])
    for entry in CARS:
        car(*entry)
    tank()
    effects()
