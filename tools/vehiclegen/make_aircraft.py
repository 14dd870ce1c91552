#!/usr/bin/env python3
"""Writes the templates of the flying vehicles and gun emplacements (content/Prefabs/Vehicles/<name>_Prefab.json:
"Helicopter", "Hind", "Apache", "F22", "Turret", "MissileTurret"), their materials and the flash and trail
effects they seat on their muzzles (content/Prefabs/Effects/). Run from the repository root; the output is
committed.

Layout the vehicle code finds by name (forward is +z, the root stands on the ground at y = 0):
- rotorcraft "<T>": the model child "<T>" (the tilting body, with the hull collider), "<T>/<T>MainRotor" turning
  about its vertical axis, "<T>/<T>TailRotor" about its x axis, "<T>/<T>Guns" with "<T>MuzzleFlash1" and "2";
  the Apache instead "Apache/ApacheGun" with "ApacheMuzzleFlash5" and "Apache/ApacheMissilePods" with
  "ApacheMuzzleFlash1" to "4";
- the jet: "F22/F22Missiles" with the launch points "F22MuzzleFlash1" to "4" under the wings;
- emplacements "<T>": "<T>/<T>Turret" (the turning head) with the gun mount "<T>Guns" (the missile launcher
  "<T>Pods") carrying "<T>MuzzleFlash1" and "2";
- every model has its smoke anchor "<T>Smoke". Turning parts and anchors are unscaled empty objects that carry
  their shapes as children, so turning them never skews a shape."""
import json
import math
import os

from make_templates import PREFABS, anchor, material, part, write_template


def box_collider(center, size):
    return {"type": "BoxCollider", "center": center, "size": size}


def model(name, collider, children):
    return {"name": name, "components": [collider], "children": children}


def root(name, body):
    write_template(name, {"name": name, "layer": "Vehicles", "children": [body]})


def blades(prefix, mat, length, width, count, axis):
    """Rotor blades through the hub, as thin boxes turned about the rotor's own axis (each spans both sides)."""
    out = []
    for i in range(count):
        angle = 180.0 * i / count
        if axis == "y":
            rotation, position = [0, angle, 0], [0, 0, 0]
            size = [width, 0.05, length]
        else:
            rotation, position = [angle, 0, 0], [0, 0, 0]
            size = [0.05, width, length]
        out.append(part("%sBlade%d" % (prefix, i + 1), "Box", mat, position, size, rotation=rotation))
    return out


def rotorcraft(key, paint, dark, glass, scale, guns_children, extra_children):
    """Body, cockpit, tail boom, fin, skids and both rotors of a helicopter of the given size."""
    s = scale
    children = [
        part(key + "Fuselage", "Sphere", paint, [0, 1.6 * s, 0.2 * s], [2.2 * s, 2.0 * s, 4.6 * s]),
        part(key + "Cockpit", "Sphere", glass, [0, 1.85 * s, 1.6 * s], [1.6 * s, 1.3 * s, 2.0 * s]),
        part(key + "Engine", "Box", dark, [0, 2.6 * s, -0.3 * s], [1.2 * s, 0.6 * s, 2.0 * s]),
        part(key + "TailBoom", "Box", paint, [0, 2.0 * s, -3.6 * s], [0.45 * s, 0.45 * s, 4.6 * s]),
        part(key + "TailFin", "Box", paint, [0, 2.6 * s, -5.7 * s], [0.15 * s, 1.3 * s, 0.8 * s],
             rotation=[-15, 0, 0]),
        part(key + "Stabiliser", "Box", paint, [0, 2.05 * s, -5.2 * s], [1.6 * s, 0.08 * s, 0.5 * s]),
        part(key + "SkidLeft", "Box", dark, [-0.9 * s, 0.08 * s, 0.2 * s], [0.12 * s, 0.12 * s, 3.6 * s]),
        part(key + "SkidRight", "Box", dark, [0.9 * s, 0.08 * s, 0.2 * s], [0.12 * s, 0.12 * s, 3.6 * s]),
        part(key + "StrutLeft", "Box", dark, [-0.75 * s, 0.45 * s, 0.2 * s], [0.08 * s, 0.75 * s, 0.1 * s],
             rotation=[0, 0, -20]),
        part(key + "StrutRight", "Box", dark, [0.75 * s, 0.45 * s, 0.2 * s], [0.08 * s, 0.75 * s, 0.1 * s],
             rotation=[0, 0, 20]),
        anchor(key + "MainRotor", [0, 3.0 * s, -0.2 * s], children=[
            part(key + "MainRotorHub", "Cylinder", dark, [0, 0, 0], [0.35 * s, 0.15 * s, 0.35 * s]),
        ] + blades(key + "MainRotor", dark, 10.0 * s, 0.35 * s, 2 if s < 1.1 else 3, "y")),
        anchor(key + "TailRotor", [0.3 * s, 2.5 * s, -5.8 * s], children=[
            part(key + "TailRotorHub", "Cylinder", dark, [0, 0, 0], [0.12 * s, 0.08 * s, 0.12 * s],
                 rotation=[0, 0, 90]),
        ] + blades(key + "TailRotor", dark, 1.8 * s, 0.15 * s, 2, "x")),
        anchor(key + "Smoke", [0, 2.8 * s, -0.8 * s]),
    ] + guns_children + extra_children
    collider = box_collider([0, 1.5 * s, -1.2 * s], [2.4 * s, 2.8 * s, 8.5 * s])
    root(key, model(key, collider, children))


def twin_guns(key, dark, scale, z):
    """The gun mount under the nose: two short barrels and their muzzles."""
    s = scale
    return [anchor(key + "Guns", [0, 0.9 * s, z * s], children=[
        part(key + "GunLeft", "Cylinder", dark, [-0.45 * s, 0, 0.5 * s], [0.12 * s, 0.5 * s, 0.12 * s],
             rotation=[90, 0, 0]),
        part(key + "GunRight", "Cylinder", dark, [0.45 * s, 0, 0.5 * s], [0.12 * s, 0.5 * s, 0.12 * s],
             rotation=[90, 0, 0]),
        anchor(key + "MuzzleFlash1", [-0.45 * s, 0, 1.05 * s]),
        anchor(key + "MuzzleFlash2", [0.45 * s, 0, 1.05 * s]),
    ])]


def helicopters():
    dark = material("Vehicles/AircraftDark_Material", [0.12, 0.13, 0.14, 1])
    glass = material("Vehicles/AircraftGlass_Material", [0.35, 0.5, 0.6, 1])
    olive = material("Vehicles/Helicopter_Material", [0.33, 0.38, 0.3, 1])
    rotorcraft("Helicopter", olive, dark, glass, 1.0, twin_guns("Helicopter", dark, 1.0, 2.0), [])

    # The heavy gunship: bigger, in desert paint, with stub wings carrying rocket racks.
    sand = material("Vehicles/Hind_Material", [0.6, 0.52, 0.36, 1])
    wings = [
        part("HindWingLeft", "Box", sand, [-1.9, 1.7, 0.0], [2.2, 0.12, 0.9], rotation=[0, 0, -8]),
        part("HindWingRight", "Box", sand, [1.9, 1.7, 0.0], [2.2, 0.12, 0.9], rotation=[0, 0, 8]),
        part("HindRackLeft", "Cylinder", dark, [-2.4, 1.45, 0.1], [0.4, 0.6, 0.4], rotation=[90, 0, 0]),
        part("HindRackRight", "Cylinder", dark, [2.4, 1.45, 0.1], [0.4, 0.6, 0.4], rotation=[90, 0, 0]),
    ]
    rotorcraft("Hind", sand, dark, glass, 1.25, twin_guns("Hind", dark, 1.25, 2.0), wings)

    # The attack helicopter: slim, dark green, a chin gun and two pods under each stub wing.
    green = material("Vehicles/Apache_Material", [0.2, 0.26, 0.2, 1])
    pods = []
    for i, (x, y) in enumerate([(-1.7, -0.05), (-1.15, -0.05), (1.15, -0.05), (1.7, -0.05)], start=1):
        pods.append(part("ApachePod%d" % i, "Cylinder", dark, [x, y, 0.1], [0.32, 0.55, 0.32], rotation=[90, 0, 0]))
        pods.append(anchor("ApacheMuzzleFlash%d" % i, [x, y, 0.75]))
    extra = [
        anchor("ApacheGun", [0, 0.75, 2.1], children=[
            part("ApacheGunBarrel", "Cylinder", dark, [0, 0, 0.55], [0.1, 0.55, 0.1], rotation=[90, 0, 0]),
            part("ApacheGunTurret", "Sphere", dark, [0, 0, 0], [0.45, 0.45, 0.45]),
            anchor("ApacheMuzzleFlash5", [0, 0, 1.15]),
        ]),
        anchor("ApacheMissilePods", [0, 1.45, 0.1], children=[
            part("ApacheWingLeft", "Box", green, [-1.35, 0.1, 0], [1.6, 0.1, 0.8]),
            part("ApacheWingRight", "Box", green, [1.35, 0.1, 0], [1.6, 0.1, 0.8]),
        ] + pods),
    ]
    rotorcraft("Apache", green, dark, glass, 0.95, [], extra)


def jet():
    grey = material("Vehicles/F22_Material", [0.45, 0.48, 0.52, 1])
    dark = "Materials/Vehicles/AircraftDark_Material"
    glass = "Materials/Vehicles/AircraftGlass_Material"
    y = 1.2
    launch_points = [(-3.2, -0.2), (-1.9, -0.2), (1.9, -0.2), (3.2, -0.2)]
    missiles = []
    for i, (x, dz) in enumerate(launch_points, start=1):
        missiles.append(part("F22Missile%d" % i, "Cylinder", dark, [x, -0.35, dz], [0.18, 0.9, 0.18],
                             rotation=[90, 0, 0]))
        missiles.append(anchor("F22MuzzleFlash%d" % i, [x, -0.35, dz + 1.0]))
    children = [
        part("F22Fuselage", "Box", grey, [0, y, 0], [1.6, 0.9, 12.0]),
        part("F22Nose", "Sphere", grey, [0, y, 6.4], [1.3, 0.8, 3.2]),
        part("F22Canopy", "Sphere", glass, [0, y + 0.55, 3.6], [0.8, 0.6, 2.6]),
        part("F22IntakeLeft", "Box", dark, [-1.05, y - 0.1, 1.8], [0.6, 0.7, 2.2]),
        part("F22IntakeRight", "Box", dark, [1.05, y - 0.1, 1.8], [0.6, 0.7, 2.2]),
        # Swept wings and tailplanes: flat boxes turned about the vertical.
        part("F22WingLeft", "Box", grey, [-3.0, y, -0.8], [4.8, 0.12, 4.2], rotation=[0, 35, 0]),
        part("F22WingRight", "Box", grey, [3.0, y, -0.8], [4.8, 0.12, 4.2], rotation=[0, -35, 0]),
        part("F22TailplaneLeft", "Box", grey, [-2.0, y, -5.2], [2.4, 0.1, 1.8], rotation=[0, 30, 0]),
        part("F22TailplaneRight", "Box", grey, [2.0, y, -5.2], [2.4, 0.1, 1.8], rotation=[0, -30, 0]),
        # Twin fins canted outward.
        part("F22FinLeft", "Box", grey, [-1.0, y + 1.1, -4.4], [0.1, 1.9, 1.9], rotation=[0, 0, 25]),
        part("F22FinRight", "Box", grey, [1.0, y + 1.1, -4.4], [0.1, 1.9, 1.9], rotation=[0, 0, -25]),
        part("F22NozzleLeft", "Cylinder", dark, [-0.45, y, -6.2], [0.6, 0.3, 0.6], rotation=[90, 0, 0]),
        part("F22NozzleRight", "Cylinder", dark, [0.45, y, -6.2], [0.6, 0.3, 0.6], rotation=[90, 0, 0]),
        part("F22GearFront", "Box", dark, [0, 0.35, 4.5], [0.15, 0.7, 0.15]),
        part("F22GearLeft", "Box", dark, [-1.3, 0.35, -1.5], [0.15, 0.7, 0.15]),
        part("F22GearRight", "Box", dark, [1.3, 0.35, -1.5], [0.15, 0.7, 0.15]),
        anchor("F22Missiles", [0, y, 0], children=missiles),
        anchor("F22Smoke", [0, y + 0.6, -3.0]),
    ]
    root("F22", model("F22", box_collider([0, y + 0.2, 0], [9.0, 2.4, 15.0]), children))


def emplacement(key, mount, paint, dark, barrels):
    sandbag = material("Vehicles/Sandbag_Material", [0.55, 0.5, 0.38, 1])
    ring = []
    for i in range(8):
        a = 2 * math.pi * i / 8
        ring.append(part("%sSandbag%d" % (key, i + 1), "Box", sandbag, [1.9 * math.sin(a), 0.35, 1.9 * math.cos(a)],
                         [1.3, 0.7, 0.6], rotation=[0, math.degrees(a), 0]))
    head = anchor(key + "Turret", [0, 1.3, 0], children=[
        part(key + "Body", "Box", paint, [0, 0.25, -0.2], [1.3, 0.7, 1.3]),
        part(key + "Shield", "Box", paint, [0, 0.5, 0.55], [1.8, 1.0, 0.1], rotation=[-10, 0, 0]),
        anchor(key + mount, [0, 0.45, 0.2], children=barrels),
    ])
    children = [
        part(key + "Base", "Cylinder", dark, [0, 0.3, 0], [1.4, 0.3, 1.4]),
        part(key + "Post", "Cylinder", dark, [0, 0.9, 0], [0.35, 0.35, 0.35]),
        head,
        anchor(key + "Smoke", [0, 1.6, 0]),
    ] + ring
    root(key, model(key, box_collider([0, 1.1, 0], [2.4, 2.2, 2.4]), children))


def emplacements():
    dark = "Materials/Vehicles/AircraftDark_Material"
    steel = material("Vehicles/Turret_Material", [0.3, 0.33, 0.3, 1])
    guns = [
        part("TurretGunLeft", "Cylinder", dark, [-0.25, 0, 0.8], [0.12, 0.8, 0.12], rotation=[90, 0, 0]),
        part("TurretGunRight", "Cylinder", dark, [0.25, 0, 0.8], [0.12, 0.8, 0.12], rotation=[90, 0, 0]),
        part("TurretAmmoBox", "Box", steel, [0, -0.15, -0.1], [0.5, 0.3, 0.5]),
        anchor("TurretMuzzleFlash1", [-0.25, 0, 1.65]),
        anchor("TurretMuzzleFlash2", [0.25, 0, 1.65]),
    ]
    emplacement("Turret", "Guns", steel, dark, guns)
    blue = material("Vehicles/MissileTurret_Material", [0.28, 0.32, 0.38, 1])
    warhead = material("Vehicles/MissileWarhead_Material", [0.75, 0.2, 0.15, 1])
    pods = [
        part("MissileTurretPodLeft", "Box", blue, [-0.55, 0, 0.4], [0.6, 0.6, 1.6]),
        part("MissileTurretPodRight", "Box", blue, [0.55, 0, 0.4], [0.6, 0.6, 1.6]),
        part("MissileTurretTipLeft", "Sphere", warhead, [-0.55, 0, 1.25], [0.35, 0.35, 0.35]),
        part("MissileTurretTipRight", "Sphere", warhead, [0.55, 0, 1.25], [0.35, 0.35, 0.35]),
        anchor("MissileTurretMuzzleFlash1", [-0.55, 0, 1.45]),
        anchor("MissileTurretMuzzleFlash2", [0.55, 0, 1.45]),
    ]
    emplacement("MissileTurret", "Pods", blue, dark, pods)


def write_effect(name, node):
    with open(os.path.join(PREFABS, "Effects", name + "_Prefab.json"), "w") as f:
        json.dump(node, f, indent=1)
        f.write("\n")


def burst(name, color, size, count, speed, lifetime, cone, smoke=None):
    node = {"name": name, "components": [
        {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "rateOverTime": 0.0, "duration": 0.05,
         "burstCount": count, "startSpeed": speed, "startLifetime": lifetime, "startSize": size,
         "startColor": color, "coneAngle": cone, "maxParticles": count * 8}]}
    if smoke:
        node["children"] = [{"name": "Smoke", "components": [
            {"type": "ParticleSystem", "looping": False, "playOnAwake": False, "rateOverTime": 0.0,
             "duration": 0.05, "burstCount": 2, "startSpeed": 0.8, "startLifetime": smoke, "startSize": size * 1.4,
             "startColor": [0.5, 0.48, 0.45, 0.35], "coneAngle": 30.0, "gravityModifier": -0.05,
             "maxParticles": 24}]}]
    return node


def effects():
    # Flashes on the muzzles: the shots leave along the flash's forward axis.
    write_effect("HelicopterMuzzleFlash", burst("HelicopterMuzzleFlash", [1.0, 0.8, 0.4, 1.0], 0.5, 3, 2.0, 0.05,
                                                15.0, smoke=0.4))
    write_effect("TurretMuzzleFlash", burst("TurretMuzzleFlash", [1.0, 0.85, 0.45, 1.0], 0.45, 3, 1.8, 0.05, 12.0,
                                            smoke=0.5))
    write_effect("MissileMuzzleFlash", burst("MissileMuzzleFlash", [1.0, 0.65, 0.25, 1.0], 0.8, 6, 3.0, 0.15, 25.0,
                                             smoke=1.2))
    # The engine trail, seated turned a quarter about the vertical: its particles leave along its own +x, which
    # then points out of the back of the jet. "MuzzleFlashRear" is the afterburner the jet switches.
    def stream(name, rate, speed, lifetime, size, color, cone, emitting=True):
        return {"name": name, "rotation": [0, 90, 0], "components": [
            {"type": "ParticleSystem", "looping": True, "playOnAwake": True, "emissionEnabled": emitting,
             "rateOverTime": rate, "duration": 1.0, "startSpeed": speed, "startLifetime": lifetime,
             "startSize": size, "startColor": color, "coneAngle": cone, "maxParticles": int(rate * lifetime) + 8}]}
    write_effect("F22Trail", {"name": "F22Trail", "children": [
        stream("Vapour", 30.0, 4.0, 1.2, 0.6, [0.85, 0.85, 0.9, 0.35], 4.0),
        stream("MuzzleFlashRear", 50.0, 8.0, 0.15, 0.7, [1.0, 0.55, 0.2, 0.95], 6.0, emitting=False),
    ]})


if __name__ == "__main__":
    helicopters()
    jet()
    emplacements()
    effects()
