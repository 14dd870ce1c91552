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
HUB = None
LIGHT = None
TAIL = None
BUMPER = None


def wheels(model, radius, width, half_track, front_z, back_zs):
    out = []
    # The wheel object is an unrotated pivot (the code turns and spins it); the tyre and hub lie on their
    # side below it.
    def wheel(suffix, x, z):
        name = model + "Wheel" + suffix
        return anchor(name, [x, radius, z], children=[
            part(name + "Tyre", "Cylinder", TIRE, [0, 0, 0], [2 * radius, width / 2, 2 * radius], rotation=[0, 0, 90]),
            part(name + "Hub", "Cylinder", HUB, [0.02 if x > 0 else -0.02, 0, 0],
                 [radius, width / 2 + 0.01, radius], rotation=[0, 0, 90]),
        ])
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
        part(key + "Roof", "Box", paint_mat, [0, bottom + height + cabin_h + 0.03, cabin_z],
             [width * 0.92, 0.06, cabin_len * 0.96]),
        part(key + "BumperFront", "Box", BUMPER, [0, bottom + 0.12, length / 2 + 0.05], [width * 1.02, 0.22, 0.12]),
        part(key + "BumperBack", "Box", BUMPER, [0, bottom + 0.12, -length / 2 - 0.05], [width * 1.02, 0.22, 0.12]),
        part(key + "LightLeft", "Box", LIGHT, [-width * 0.33, body_y + height * 0.2, length / 2 + 0.01],
             [width * 0.2, 0.14, 0.04]),
        part(key + "LightRight", "Box", LIGHT, [width * 0.33, body_y + height * 0.2, length / 2 + 0.01],
             [width * 0.2, 0.14, 0.04]),
        part(key + "TailLeft", "Box", TAIL, [-width * 0.36, body_y + height * 0.2, -length / 2 - 0.01],
             [width * 0.16, 0.12, 0.04]),
        part(key + "TailRight", "Box", TAIL, [width * 0.36, body_y + height * 0.2, -length / 2 - 0.01],
             [width * 0.16, 0.12, 0.04]),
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
    track_texture()
    track_material("Vehicles/TankTrack_Material")
    track = "Materials/Vehicles/TankTrack_Material"
    radius = 0.45
    # The turret and barrel turn, so they are unscaled anchors carrying their shapes.
    turret = anchor("TankTurret", [0, 2.05, -0.3], children=[
        part("TankTurretBody", "Box", hull, [0, 0, 0], [2.2, 0.7, 2.6]),
        part("TankTurretHatch", "Cylinder", dark, [0.5, 0.4, -0.4], [0.6, 0.06, 0.6]),
        part("TankTurretBustle", "Box", dark, [0, 0.05, -1.5], [1.8, 0.5, 0.5]),
        anchor("TankTurretBarrel", [0, 0.0, 1.3], children=[
            part("TankTurretBarrelTube", "Cylinder", dark, [0, 0, 1.6], [0.25, 1.6, 0.25], rotation=[90, 0, 0]),
            anchor("TankMuzzleFlash", [0, 0, 3.3]),
        ]),
    ])
    children = [
        part("TankHull", "Box", hull, [0, 1.2, 0], [3.2, 1.0, 6.0]),
        part("TankGlacis", "Box", hull, [0, 1.35, 3.05], [3.2, 0.5, 0.4], rotation=[-30, 0, 0]),
        part("TankFenderLeft", "Box", dark, [-1.75, 1.1, 0], [0.7, 0.08, 6.3]),
        part("TankFenderRight", "Box", dark, [1.75, 1.1, 0], [0.7, 0.08, 6.3]),
        part("TankLeftTrack", "Box", track, [-1.75, 0.55, 0], [0.6, 1.0, 6.2]),
        part("TankRightTrack", "Box", track, [1.75, 0.55, 0], [0.6, 1.0, 6.2]),
        turret,
    ] + wheels("Tank", radius, 0.5, 1.75, 2.4, [-2.4 + i * 1.2 for i in range(4)])
    children.append(anchor("TankSmoke", [0, 1.8, -2.2]))
    model = {"name": "Tank",
             "components": [{"type": "BoxCollider", "center": [0, 1.25, 0], "size": [4.0, 2.1, 6.2]}],
             "children": children}
    write_template("Tank", {"name": "Tank", "layer": "Vehicles", "children": [model]})


def track_texture():
    """Tread bars across the track, so its scrolling shows."""
    import struct
    import zlib
    w, h = 16, 32
    rows = b""
    for y in range(h):
        bar = (y % 8) < 3
        rows += b"\x00" + bytes([(40 if bar else 22)] * 3 * w)
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    full = os.path.join(ROOT, "Textures", "Vehicles", "TankTrack_Texture.png")
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "wb") as f:
        f.write(png)


def track_material(path):
    full = os.path.join(MATERIALS, path + ".json")
    with open(full, "w") as f:
        json.dump({"shader": "Standard", "color": [1, 1, 1, 1], "mainTexture": "Vehicles/TankTrack_Texture",
                   "mainTextureScale": [1, 6]}, f)
        f.write("\n")


def mammoth_tank():
    hull = material("Vehicles/MammothTankHull_Material", [0.36, 0.34, 0.27, 1])
    dark = material("Vehicles/MammothTankDark_Material", [0.2, 0.2, 0.17, 1])
    track_material("Vehicles/MammothTankTrack_Material")
    track = "Materials/Vehicles/MammothTankTrack_Material"
    radius = 0.55
    m = "MammothTank"
    barrels = anchor(m + "Barrels", [0, 0.1, 1.7], children=[
        part(m + "BarrelTubeLeft", "Cylinder", dark, [-0.45, 0, 2.0], [0.3, 2.0, 0.3], rotation=[90, 0, 0]),
        part(m + "BarrelTubeRight", "Cylinder", dark, [0.45, 0, 2.0], [0.3, 2.0, 0.3], rotation=[90, 0, 0]),
        anchor(m + "MuzzleFlash1", [-0.45, 0, 4.1]),
        anchor(m + "MuzzleFlash2", [0.45, 0, 4.1]),
    ])
    launchers = anchor(m + "Launchers", [0, 0.55, -0.6], children=[
        part(m + "LauncherLeft", "Box", hull, [-1.55, 0, 0], [0.6, 0.6, 1.4]),
        part(m + "LauncherRight", "Box", hull, [1.55, 0, 0], [0.6, 0.6, 1.4]),
        anchor(m + "MuzzleFlash3", [-1.55, 0, 0.8]),
        anchor(m + "MuzzleFlash4", [1.55, 0, 0.8]),
    ])
    turret = anchor(m + "Turret", [0, 2.55, -0.4], children=[
        part(m + "TurretBody", "Box", hull, [0, 0, 0], [2.8, 0.9, 3.4]),
        part(m + "TurretHatch", "Cylinder", dark, [-0.6, 0.5, -0.6], [0.7, 0.07, 0.7]),
        barrels, launchers,
    ])
    children = [
        part(m + "Hull", "Box", hull, [0, 1.45, 0], [3.8, 1.3, 7.4]),
        part(m + "Glacis", "Box", hull, [0, 1.6, 3.75], [3.8, 0.6, 0.5], rotation=[-30, 0, 0]),
        part(m + "TrackLeft", "Box", track, [-2.15, 0.65, 0], [0.8, 1.2, 7.6]),
        part(m + "TrackRight", "Box", track, [2.15, 0.65, 0], [0.8, 1.2, 7.6]),
        part(m + "FenderLeft", "Box", dark, [-2.15, 1.3, 0], [0.9, 0.1, 7.7]),
        part(m + "FenderRight", "Box", dark, [2.15, 1.3, 0], [0.9, 0.1, 7.7]),
        turret,
    ] + wheels(m, radius, 0.7, 2.15, 3.0, [-3.0 + i * 1.5 for i in range(4)])
    children.append(anchor(m + "Smoke", [0, 2.2, -2.8]))
    model = {"name": m,
             "components": [{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [4.8, 2.5, 7.6]}],
             "children": children}
    write_template(m, {"name": m, "layer": "Vehicles", "children": [model]})


def effects():
    smoke = {"name": "VehicleSmoke", "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 12.0, "duration": 1.0,
         "startSpeed": 1.5, "startLifetime": 2.5, "startSize": 1.2, "startColor": [0.2, 0.2, 0.2, 0.6],
         "coneAngle": 15.0, "gravityModifier": -0.15, "maxParticles": 40}]}
    fire = {"name": "VehicleFire", "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 25.0, "duration": 1.0,
         "startSpeed": 2.0, "startLifetime": 0.7, "startSize": 0.9, "startColor": [1.0, 0.5, 0.1, 0.9],
         "coneAngle": 20.0, "gravityModifier": -0.3, "maxParticles": 30}]}
    drift = {"name": "CarDriftSmoke", "components": [
        {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "rateOverTime": 30.0, "duration": 1.0,
         "startSpeed": 1.0, "startLifetime": 1.2, "startSize": 0.8, "startColor": [0.85, 0.85, 0.85, 0.5],
         "coneAngle": 40.0, "gravityModifier": -0.05, "maxParticles": 40}]}
    flash = {"name": "TankMuzzleFlash", "components": [
        {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "rateOverTime": 0.0, "duration": 0.2,
         "startSpeed": 6.0, "startLifetime": 0.25, "startSize": 1.4, "startColor": [1.0, 0.8, 0.35, 1.0],
         "coneAngle": 12.0, "gravityModifier": 0.0, "maxParticles": 30, "burstCount": 20}]}
    for name, node in (("CarDriftSmoke_Prefab", drift), ("TankMuzzleFlash_Prefab", flash)):
        with open(os.path.join(PREFABS, "Effects", name + ".json"), "w") as f:
            json.dump(node, f, indent=1)
            f.write("\n")
    # Skid marks: black strips whose vertex alpha is the mark's intensity.
    material("Effects/Skidmarks_Material", [0.05, 0.05, 0.05, 0.9], shader="VertexColor")
    for name, node in (("VehicleSmoke_prefab", smoke), ("VehicleFire_prefab", fire)):
        with open(os.path.join(PREFABS, "Effects", name + ".json"), "w") as f:
            json.dump(node, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    TIRE = material("Vehicles/Tire_Material", [0.08, 0.08, 0.08, 1])
    GLASS = material("Vehicles/Glass_Material", [0.45, 0.6, 0.7, 1])
    HUB = material("Vehicles/Hub_Material", [0.7, 0.7, 0.72, 1])
    LIGHT = material("Vehicles/HeadLight_Material", [1.0, 0.97, 0.8, 1], shader="Unlit")
    TAIL = material("Vehicles/TailLight_Material", [0.8, 0.05, 0.05, 1], shader="Unlit")
    BUMPER = material("Vehicles/Bumper_Material", [0.15, 0.15, 0.16, 1])
    for entry in CARS:
        car(*entry)
    tank()
    mammoth_tank()
    effects()
