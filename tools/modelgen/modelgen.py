#!/usr/bin/env python3
"""Writes the game's own low-poly character models as glTF 2.0 into content/Models/.

One model per character type: the player, the four enemy kinds and the three bosses. Each is a
skeleton of bones named "<Type> <Bone>" (" Spine1", " R Hand", " L Hand", ...) with rigid parts, one
node with a mesh under its bone, so parts that share a mesh and a material can be drawn instanced. The
enemies carry their own gun in the hand bone ("<Type>Weapon" with its muzzle and shell-port markers);
the player's guns are templates the weapon code puts into " R Hand". The clips are Idle, Run, RunBack,
StrafeLeft, StrafeRight, Jump, Fall, Hold, Fire, Throw, Hit1..Hit4 and Die1..Die4.

Everything is built in the engine's space (left-handed, y up, z forward, x right) and mirrored into
glTF's right-handed space when written, the inverse of what the model reader does. Same input, same
bytes: run it from the repository root after changing it:

    python3 tools/modelgen/modelgen.py content
"""

import base64
import json
import math
import os
import struct
import sys

# --- rotations (x, y, z, w), engine conventions: Euler applies z, then x, then y -------------------------


def q_mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw,
            aw * bw - ax * bx - ay * by - az * bz)


def q_axis(axis, degrees):
    h = math.radians(degrees) / 2.0
    s = math.sin(h)
    return (axis[0] * s, axis[1] * s, axis[2] * s, math.cos(h))


def q_euler(x, y, z):
    return q_mul(q_mul(q_axis((0, 1, 0), y), q_axis((1, 0, 0), x)), q_axis((0, 0, 1), z))


def q_inv(q):
    return (-q[0], -q[1], -q[2], q[3])


def q_rot(q, v):
    p = q_mul(q_mul(q, (v[0], v[1], v[2], 0.0)), q_inv(q))
    return (p[0], p[1], p[2])


IDENTITY = (0.0, 0.0, 0.0, 1.0)

# --- meshes --------------------------------------------------------------------------------------------


def box(w, h, d, center=(0.0, 0.0, 0.0), top=None):
    """A box (w x h x d), flat-shaded, optionally tapering to top=(w, d) at its upper face.
    Triangles wind clockwise seen from outside, as the engine draws front faces."""
    tw, td = top if top else (w, d)
    cx, cy, cz = center
    lo, hi = cy - h / 2.0, cy + h / 2.0

    def corner(ix, iy, iz):
        ww, dd = (tw, td) if iy else (w, d)
        return (cx + (ww / 2.0 if ix else -ww / 2.0), hi if iy else lo, cz + (dd / 2.0 if iz else -dd / 2.0))

    faces = [
        # four corners each, clockwise seen from outside
        [(0, 0, 0), (0, 1, 0), (1, 1, 0), (1, 0, 0)],  # -z
        [(1, 0, 1), (1, 1, 1), (0, 1, 1), (0, 0, 1)],  # +z
        [(0, 0, 1), (0, 1, 1), (0, 1, 0), (0, 0, 0)],  # -x
        [(1, 0, 0), (1, 1, 0), (1, 1, 1), (1, 0, 1)],  # +x
        [(0, 1, 0), (0, 1, 1), (1, 1, 1), (1, 1, 0)],  # +y
        [(0, 0, 1), (0, 0, 0), (1, 0, 0), (1, 0, 1)],  # -y
    ]
    vertices, normals, triangles = [], [], []
    for face in faces:
        pts = [corner(*c) for c in face]
        # clockwise from outside in a left-handed space: (b - a) x (c - a) points outwards
        a, b, c = pts[0], pts[1], pts[2]
        u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
        v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        length = math.sqrt(n[0] ** 2 + n[1] ** 2 + n[2] ** 2) or 1.0
        n = (n[0] / length, n[1] / length, n[2] / length)
        middle = [sum(p[i] for p in pts) / 4.0 for i in range(3)]
        assert sum(n[i] * (middle[i] - center[i]) for i in range(3)) > 0.0, "a face looks inwards"
        base = len(vertices)
        vertices += pts
        normals += [n] * 4
        triangles += [base, base + 1, base + 2, base, base + 2, base + 3]
    return {"vertices": vertices, "normals": normals, "triangles": triangles}


def disc(radius, sides, height=0.0):
    """A flat polygon facing up, centred on the origin."""
    vertices = [(0.0, height, 0.0)]
    for i in range(sides):
        a = 2.0 * math.pi * i / sides
        vertices.append((radius * math.sin(a), height, radius * math.cos(a)))
    triangles = []
    for i in range(sides):
        triangles += [0, 1 + i, 1 + (i + 1) % sides]
    a, b, c = vertices[0], vertices[1], vertices[2]
    u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
    assert u[2] * v[0] - u[0] * v[2] > 0.0, "the disc faces down"
    return {"vertices": vertices, "normals": [(0.0, 1.0, 0.0)] * len(vertices), "triangles": triangles}


# --- characters ----------------------------------------------------------------------------------------

# Rest frames that are not the character's own: the upper spine's forward is the character's left, so
# that the aim bend (about its forward axis) pitches the chest; a hand's forward runs down the arm and
# its up to the front, so that a gun seated in it points where the arm points.
FRAMES = {"Spine1": q_euler(0, -90, 0), "L Hand": q_euler(90, 0, 0), "R Hand": q_euler(90, 0, 0)}

KINDS = {
    # colours: skin, hair, torso, sleeves, legs, shoes, gear (helmets, vests), metal (guns)
    "Drovik": dict(height=1.0, bulk=1.0, skin=(0.85, 0.66, 0.52), hair=(0.30, 0.18, 0.09),
                   torso=(0.20, 0.35, 0.75), sleeves=(0.20, 0.35, 0.75), legs=(0.16, 0.20, 0.32),
                   shoes=(0.12, 0.10, 0.09), gear=None, gun=None, hand="R", extras=["collar"]),
    "EnemySuit": dict(height=1.0, bulk=1.0, skin=(0.80, 0.62, 0.50), hair=(0.08, 0.07, 0.06),
                      torso=(0.10, 0.10, 0.12), sleeves=(0.10, 0.10, 0.12), legs=(0.10, 0.10, 0.12),
                      shoes=(0.05, 0.05, 0.05), gear=(0.92, 0.92, 0.90), gun="pistol", hand="R",
                      extras=["shirt", "glasses"]),
    "EnemySwat": dict(height=1.0, bulk=1.08, skin=(0.72, 0.55, 0.42), hair=(0.10, 0.08, 0.06),
                      torso=(0.12, 0.14, 0.22), sleeves=(0.12, 0.14, 0.22), legs=(0.12, 0.14, 0.22),
                      shoes=(0.06, 0.06, 0.06), gear=(0.05, 0.05, 0.07), gun="rifle", hand="R",
                      extras=["helmet", "vest", "glasses"]),
    "EnemyArmored": dict(height=1.02, bulk=1.25, skin=(0.78, 0.60, 0.48), hair=(0.20, 0.15, 0.10),
                         torso=(0.42, 0.44, 0.46), sleeves=(0.30, 0.31, 0.33), legs=(0.30, 0.31, 0.33),
                         shoes=(0.10, 0.10, 0.10), gear=(0.55, 0.57, 0.60), gun="rifle", hand="R",
                         extras=["helmet", "visor", "vest", "pads"]),
    "EnemySoldier": dict(height=1.0, bulk=1.05, skin=(0.70, 0.52, 0.40), hair=(0.12, 0.09, 0.06),
                         torso=(0.30, 0.36, 0.20), sleeves=(0.30, 0.36, 0.20), legs=(0.26, 0.30, 0.18),
                         shoes=(0.16, 0.12, 0.08), gear=(0.40, 0.42, 0.26), gun="rifle", hand="R",
                         extras=["helmet", "vest"]),
    "EnemyKatie": dict(height=0.96, bulk=0.88, skin=(0.90, 0.72, 0.60), hair=(0.90, 0.78, 0.40),
                       torso=(0.75, 0.08, 0.10), sleeves=(0.90, 0.72, 0.60), legs=(0.08, 0.08, 0.10),
                       shoes=(0.50, 0.05, 0.06), gear=None, gun="rifle", hand="R", extras=["ponytail"]),
    "EnemyJuggernaut": dict(height=1.3, bulk=1.45, skin=(0.62, 0.46, 0.36), hair=(0.05, 0.05, 0.05),
                            torso=(0.16, 0.18, 0.14), sleeves=(0.16, 0.18, 0.14), legs=(0.12, 0.13, 0.11),
                            shoes=(0.05, 0.05, 0.05), gear=(0.95, 0.45, 0.05), gun="minigun", hand="L",
                            extras=["helmet", "visor", "vest", "pads"]),
    "EnemyBigBoss": dict(height=1.15, bulk=1.3, skin=(0.82, 0.63, 0.50), hair=(0.06, 0.05, 0.05),
                         torso=(0.92, 0.91, 0.86), sleeves=(0.92, 0.91, 0.86), legs=(0.92, 0.91, 0.86),
                         shoes=(0.35, 0.20, 0.10), gear=(0.85, 0.70, 0.20), gun="minigun", hand="L",
                         extras=["shirt", "glasses"]),
}


class Character:
    def __init__(self, kind, spec):
        self.kind = kind
        self.spec = spec
        self.s = spec["height"]
        self.b = spec["bulk"]
        self.bones = {}  # name -> dict(parent, offset (character frame), frame)
        self.order = []
        self.parts = []  # (bone, part name, mesh key, material key, offset)
        self.meshes = {}
        self.build()

    def bone(self, name, parent, offset):
        self.bones[name] = dict(parent=parent, offset=offset, frame=FRAMES.get(name, IDENTITY))
        self.order.append(name)

    def part(self, bone, name, mesh, material, geometry):
        if mesh not in self.meshes:
            self.meshes[mesh] = geometry
        self.parts.append((bone, name, mesh, material))

    def build(self):
        s, b = self.s, self.b
        sp = self.spec
        ex = sp["extras"]
        # The skeleton's root sits at the hips, where the body's weight is, so a body thrown as a whole
        # turns about it; the pelvis hangs from it.
        self.hip = 0.95 * s
        self.bone("Bip", None, (0.0, self.hip, 0.0))
        self.bone("Pelvis", "Bip", (0.0, 0.0, 0.0))
        self.bone("Spine", "Pelvis", (0.0, 0.12 * s, 0.0))
        self.bone("Spine1", "Spine", (0.0, 0.22 * s, 0.0))
        self.bone("Neck", "Spine1", (0.0, 0.28 * s, 0.0))
        self.bone("Head", "Neck", (0.0, 0.07 * s, 0.0))
        for side, x in (("L", -1.0), ("R", 1.0)):
            self.bone(side + " UpperArm", "Spine1", (x * 0.23 * s * b, 0.24 * s, 0.0))
            self.bone(side + " Forearm", side + " UpperArm", (0.0, -0.28 * s, 0.0))
            self.bone(side + " Hand", side + " Forearm", (0.0, -0.25 * s, 0.0))
            self.bone(side + " Thigh", "Pelvis", (x * 0.1 * s * b, -0.02 * s, 0.0))
            self.bone(side + " Calf", side + " Thigh", (0.0, -0.44 * s, 0.0))
            self.bone(side + " Foot", side + " Calf", (0.0, -0.42 * s, 0.0))

        female = "ponytail" in ex
        chest_top = 0.40 if not female else 0.34
        self.part("Pelvis", "Hips", "Hips", "legs", box(0.34 * s * b, 0.18 * s, 0.22 * s * b, (0, -0.02 * s, 0)))
        self.part("Spine", "Belly", "Belly", "torso", box(0.31 * s * b, 0.16 * s, 0.20 * s * b, (0, 0.07 * s, 0)))
        self.part("Spine1", "Chest", "Chest", "torso",
                  box(0.32 * s * b, 0.30 * s, 0.22 * s * b, (0, 0.14 * s, 0), top=(chest_top * s * b, 0.24 * s * b)))
        self.part("Neck", "NeckSkin", "Neck", "skin", box(0.10 * s, 0.10 * s, 0.10 * s, (0, 0.03 * s, 0)))
        self.part("Head", "Face", "Head", "skin", box(0.21 * s, 0.25 * s, 0.23 * s, (0, 0.12 * s, 0.01 * s)))
        self.part("Head", "Nose", "Nose", "skin", box(0.04 * s, 0.06 * s, 0.04 * s, (0, 0.10 * s, 0.14 * s)))
        self.part("Head", "Hair", "Hair", "hair", box(0.23 * s, 0.08 * s, 0.25 * s, (0, 0.25 * s, -0.005 * s)))
        self.part("Head", "HairBack", "HairBack", "hair", box(0.23 * s, 0.16 * s, 0.05 * s, (0, 0.17 * s, -0.11 * s)))
        if "glasses" in ex:
            self.part("Head", "Glasses", "Glasses", "dark", box(0.20 * s, 0.05 * s, 0.02 * s, (0, 0.15 * s, 0.125 * s)))
        else:
            for side, x in (("L", -1.0), ("R", 1.0)):
                self.part("Head", side + " Eye", "Eye", "dark",
                          box(0.04 * s, 0.03 * s, 0.02 * s, (x * 0.05 * s, 0.15 * s, 0.125 * s)))
        if "helmet" in ex:
            self.part("Head", "Helmet", "Helmet", "gear",
                      box(0.27 * s, 0.12 * s, 0.29 * s, (0, 0.25 * s, 0), top=(0.22 * s, 0.24 * s)))
        if "visor" in ex:
            self.part("Head", "Visor", "Visor", "dark", box(0.22 * s, 0.06 * s, 0.03 * s, (0, 0.17 * s, 0.13 * s)))
        if "ponytail" in ex:
            self.part("Head", "Ponytail", "Ponytail", "hair",
                      box(0.08 * s, 0.30 * s, 0.06 * s, (0, 0.02 * s, -0.15 * s)))
        if "vest" in ex:
            self.part("Spine1", "Vest", "Vest", "gear",
                      box(0.36 * s * b, 0.24 * s, 0.26 * s * b, (0, 0.13 * s, 0), top=(0.42 * s * b, 0.27 * s * b)))
        if "shirt" in ex:
            self.part("Spine1", "Shirt", "Shirt", "gear",
                      box(0.10 * s * b, 0.24 * s, 0.02 * s, (0, 0.16 * s, 0.12 * s * b + 0.005)))
        if "collar" in ex:
            self.part("Spine1", "Collar", "Collar", "collar",
                      box(0.22 * s * b, 0.05 * s, 0.18 * s * b, (0, 0.30 * s, 0)))
        for side, x in (("L", -1.0), ("R", 1.0)):
            self.part(side + " UpperArm", side + " Sleeve", "UpperArm", "sleeves",
                      box(0.09 * s * b, 0.30 * s, 0.10 * s * b, (0, -0.13 * s, 0), top=(0.12 * s * b, 0.12 * s * b)))
            self.part(side + " Forearm", side + " Arm", "Forearm", "sleeves",
                      box(0.075 * s * b, 0.26 * s, 0.08 * s * b, (0, -0.12 * s, 0), top=(0.09 * s * b, 0.095 * s * b)))
            self.part(side + " Hand", side + " Fist", "Hand", "skin",
                      box(0.07 * s * b, 0.11 * s, 0.09 * s, (0, -0.05 * s, 0.01 * s)))
            self.part(side + " Thigh", side + " Leg", "Thigh", "legs",
                      box(0.12 * s * b, 0.46 * s, 0.14 * s * b, (0, -0.21 * s, 0), top=(0.16 * s * b, 0.18 * s * b)))
            self.part(side + " Calf", side + " Shin", "Calf", "legs",
                      box(0.09 * s * b, 0.42 * s, 0.10 * s * b, (0, -0.20 * s, 0), top=(0.12 * s * b, 0.13 * s * b)))
            self.part(side + " Foot", side + " Shoe", "Foot", "shoes",
                      box(0.11 * s * b, 0.09 * s, 0.25 * s, (0, -0.045 * s, 0.05 * s)))
            if "pads" in ex:
                self.part(side + " UpperArm", side + " Pad", "Pad", "gear",
                          box(0.16 * s * b, 0.08 * s, 0.17 * s * b, (0, 0.0, 0)))

    # world rest frame of a bone in character space (the product of frames does not matter: only each
    # bone's own frame and its parent's are used)
    def local_rest(self, name):
        bone = self.bones[name]
        parent_frame = self.bones[bone["parent"]]["frame"] if bone["parent"] else IDENTITY
        position = q_rot(q_inv(parent_frame), bone["offset"])
        rotation = q_mul(q_inv(parent_frame), bone["frame"])
        return position, rotation

    def local_rotation(self, name, character_rotation):
        """The node rotation that turns a bone by character_rotation relative to its parent."""
        bone = self.bones[name]
        parent_frame = self.bones[bone["parent"]]["frame"] if bone["parent"] else IDENTITY
        return q_mul(q_mul(q_inv(parent_frame), character_rotation), bone["frame"])


# --- guns seated in the hand bones (hand frame: +z out of the fist along the arm, +y the gun's top) ------


def gun_parts(kind, size):
    """(part name, mesh key, mesh, material, position) and the muzzle and shell-port points."""
    if kind == "pistol":
        parts = [("Slide", "GunSlide", box(0.04, 0.05, 0.22, (0, 0.04, 0.07)), "metal"),
                 ("Grip", "GunGrip", box(0.035, 0.10, 0.05, (0, -0.01, -0.01)), "metal")]
        return parts, (0, 0.04, 0.19), (0.025, 0.05, 0.06)
    if kind == "rifle":
        parts = [("Body", "RifleBody", box(0.05, 0.09, 0.42, (0, 0.03, 0.10)), "metal"),
                 ("Barrel", "RifleBarrel", box(0.025, 0.025, 0.30, (0, 0.05, 0.46)), "metal"),
                 ("Stock", "RifleStock", box(0.045, 0.10, 0.22, (0, 0.0, -0.20)), "metal"),
                 ("Magazine", "RifleMagazine", box(0.035, 0.14, 0.06, (0, -0.07, 0.14)), "metal")]
        return parts, (0, 0.05, 0.62), (0.03, 0.06, 0.10)
    parts = [("Body", "MinigunBody", box(0.16 * size, 0.16 * size, 0.36 * size, (0, 0.04, 0.10)), "metal"),
             ("Barrels", "MinigunBarrels", box(0.11 * size, 0.11 * size, 0.50 * size, (0, 0.04, 0.52 * size)), "metal"),
             ("Handle", "MinigunHandle", box(0.04, 0.12, 0.05, (0, -0.05, 0.0)), "metal"),
             ("Drum", "MinigunDrum", box(0.12 * size, 0.14 * size, 0.14 * size, (-0.12 * size, -0.02, 0.08)), "metal")]
    return parts, (0, 0.04, 0.78 * size), (0.09 * size, 0.05, 0.12)


# --- clips: rotations per bone in character space (Euler degrees) and the pelvis height ---------------------


def clip_keys(c, name):
    """Key times and, per key, {bone: (euler) or ('pos', vector)} for one clip."""
    s = c.s
    hip = 0.95 * s
    gun_side = c.spec["hand"]
    free_side = "L" if gun_side == "R" else "R"
    keys = []

    def cycle(length, count, pose):
        for i in range(count + 1):
            t = length * i / count
            keys.append((t, pose(2.0 * math.pi * i / count)))

    def legs(pose, p, swing, lift, side_swing=0.0):
        for side, phase in (("L", p), ("R", p + math.pi)):
            pose[side + " Thigh"] = (-swing * math.sin(phase) - 8.0, 0.0, side_swing * math.sin(phase))
            bend = 18.0 + lift * max(0.0, math.cos(phase))
            pose[side + " Calf"] = (bend, 0.0, 0.0)
            pose[side + " Foot"] = (-0.3 * bend + 8.0, 0.0, 0.0)

    def arms(pose, p, swing, out=10.0):
        for side, phase, x in (("L", p, -1.0), ("R", p + math.pi, 1.0)):
            pose[side + " UpperArm"] = (swing * math.sin(phase), 0.0, x * out)
            pose[side + " Forearm"] = (-65.0, 0.0, 0.0)

    if name == "Idle":
        def pose(p):
            q = {"Pelvis": ("pos", (0.0, hip - 0.005 * s * (1 - math.cos(p)), 0.0)),
                 "Spine": (1.5 * math.sin(p), 0.0, 0.0)}
            for side, x in (("L", -1.0), ("R", 1.0)):
                q[side + " UpperArm"] = (2.0, 0.0, x * 7.0)
                q[side + " Forearm"] = (-12.0, 0.0, 0.0)
                q[side + " Thigh"] = (0.0, 0.0, x * 2.0)
                q[side + " Calf"] = (2.0, 0.0, 0.0)
                q[side + " Foot"] = (0.0, 0.0, 0.0)
            return q
        cycle(1.2, 8, pose)
    elif name in ("Run", "RunBack"):
        back = name == "RunBack"

        def pose(p):
            phase = -p if back else p
            q = {"Pelvis": ("pos", (0.0, hip - 0.06 * s + 0.05 * s * abs(math.sin(p)), 0.0)),
                 "Spine": (4.0 if back else 10.0, 7.0 * math.sin(phase), 0.0),
                 "Spine1": (0.0 if back else 4.0, 6.0 * math.sin(phase), 0.0),
                 "Head": (-6.0, -8.0 * math.sin(phase), 0.0)}
            legs(q, phase, 28.0 if back else 42.0, 55.0 if back else 75.0)
            arms(q, phase, 30.0 if back else 45.0)
            return q
        cycle(0.6, 12, pose)
    elif name in ("StrafeLeft", "StrafeRight"):
        sign = -1.0 if name == "StrafeLeft" else 1.0

        def pose(p):
            q = {"Pelvis": ("pos", (0.0, hip - 0.05 * s + 0.04 * s * abs(math.sin(p)), 0.0)),
                 "Spine": (6.0, 0.0, -sign * 4.0), "Spine1": (2.0, 0.0, 0.0)}
            legs(q, p, 12.0, 60.0, side_swing=sign * 22.0)
            arms(q, p, 20.0, out=16.0)
            return q
        cycle(0.6, 12, pose)
    elif name in ("Jump", "Fall"):
        jump = name == "Jump"

        def pose(p):
            w = math.sin(p)
            q = {"Pelvis": ("pos", (0.0, hip, 0.0)), "Spine": (8.0 if jump else -6.0, 0.0, 0.0)}
            if jump:
                q["L Thigh"], q["L Calf"] = (-65.0, 0.0, 0.0), (85.0, 0.0, 0.0)
                q["R Thigh"], q["R Calf"] = (15.0, 0.0, 0.0), (50.0, 0.0, 0.0)
                for side, x in (("L", -1.0), ("R", 1.0)):
                    q[side + " UpperArm"] = (-35.0, 0.0, x * 40.0)
                    q[side + " Forearm"] = (-40.0, 0.0, 0.0)
            else:
                for side, x in (("L", -1.0), ("R", 1.0)):
                    q[side + " Thigh"] = (-20.0 + 10.0 * x * w, 0.0, x * 8.0)
                    q[side + " Calf"] = (40.0 - 10.0 * x * w, 0.0, 0.0)
                    q[side + " UpperArm"] = (-20.0 * x * w, 0.0, x * (115.0 + 15.0 * w))
                    q[side + " Forearm"] = (-30.0, 0.0, 0.0)
            return q
        cycle(0.6, 6, pose)
    elif name in ("Hold", "Fire"):
        # The gun arm only, so the other keeps the legs' swing. Fire kicks the forearm up and back.
        def pose(p):
            kick = 0.5 - 0.5 * math.cos(p) if name == "Fire" else 0.0
            x = 1.0 if gun_side == "R" else -1.0
            return {gun_side + " UpperArm": (-82.0 - 6.0 * kick, -x * 6.0, x * 4.0),
                    gun_side + " Forearm": (-8.0 - 18.0 * kick, 0.0, 0.0),
                    gun_side + " Hand": (10.0 * kick, 0.0, 0.0)}
        cycle(0.15 if name == "Fire" else 0.5, 4, pose)
    elif name == "Throw":
        side = free_side if c.spec["gun"] else "R"
        for t, arm, fore, spine in ((0.0, -20.0, -30.0, 0.0), (0.2, -165.0, -70.0, -12.0), (0.35, -150.0, -20.0, -14.0),
                                    (0.45, -60.0, -10.0, 14.0), (0.7, -20.0, -30.0, 0.0)):
            keys.append((t, {side + " UpperArm": (arm, 0.0, 0.0), side + " Forearm": (fore, 0.0, 0.0),
                             "Spine1": (spine, -spine, 0.0)}))
    elif name.startswith("Hit"):
        n = int(name[3:])
        lean = {1: (-22.0, 0.0, 0.0), 2: (22.0, 0.0, 0.0), 3: (0.0, 0.0, 20.0), 4: (0.0, 0.0, -20.0)}[n]
        for t, f in ((0.0, 0.0), (0.08, 1.0), (0.4, 0.0)):
            keys.append((t, {"Spine": tuple(a * f for a in lean), "Spine1": tuple(0.5 * a * f for a in lean),
                             "Head": tuple(0.8 * a * f for a in lean)}))
    elif name.startswith("Die"):
        n = int(name[3:])
        fall = {1: (-90.0, 0.0, 0.0), 2: (90.0, 0.0, 0.0), 3: (0.0, 0.0, 90.0), 4: (0.0, 0.0, -90.0)}[n]
        # lying on the back or front the chest is 0.12 deep; on a side the shoulders are 0.25 wide
        rest = (0.13 if n <= 2 else 0.25) * s * c.b
        for t, f in ((0.0, 0.0), (0.25, 0.15), (0.7, 0.85), (0.9, 1.0), (1.2, 1.0)):
            knees = 35.0 * math.sin(math.pi * min(f, 1.0))
            # Turning about the hips, which come down as it turns, keeps the feet on the ground.
            hips = rest + (hip - rest) * math.cos(math.radians(90.0 * f * f))
            q = {"Bip": tuple(a * f * f for a in fall),
                 "Bip@pos": ("pos", (0.0, hips, 0.0)),
                 "Pelvis": ("pos", (0.0, hip, 0.0)),
                 "Spine": (-10.0 * f if n == 1 else 10.0 * f, 0.0, 0.0)}
            for side, x in (("L", -1.0), ("R", 1.0)):
                q[side + " Thigh"] = (-knees, 0.0, x * 10.0 * f)
                q[side + " Calf"] = (knees * 1.4, 0.0, 0.0)
                q[side + " UpperArm"] = (-30.0 * f, 0.0, x * 70.0 * f)
                q[side + " Forearm"] = (-25.0 * f, 0.0, 0.0)
            keys.append((t, q))
    if name not in ("Hold", "Fire", "Throw"):
        # Whole-body clips give every bone a value, so that nothing keeps the pose of the clip before.
        for _, pose in keys:
            pose.setdefault("Bip", (0.0, 0.0, 0.0))
            pose.setdefault("Bip@pos", ("pos", (0.0, hip, 0.0)))
            pose.setdefault("Pelvis", ("pos", (0.0, hip, 0.0)))
            for bone in c.order:
                if bone not in ("Bip", "Pelvis"):
                    pose.setdefault(bone, (0.0, 0.0, 0.0))
    return keys


CLIPS = ["Idle", "Run", "RunBack", "StrafeLeft", "StrafeRight", "Jump", "Fall", "Hold", "Fire", "Throw",
         "Hit1", "Hit2", "Hit3", "Hit4", "Die1", "Die2", "Die3", "Die4"]

# --- glTF writing --------------------------------------------------------------------------------------


class Writer:
    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def add(self, fmt, values, count, kind, component, target=None, bounds=False):
        while len(self.data) % 4:
            self.data.append(0)
        offset = len(self.data)
        self.data += struct.pack("<%d%s" % (len(values), fmt), *values)
        view = {"buffer": 0, "byteOffset": offset, "byteLength": len(self.data) - offset}
        if target:
            view["target"] = target
        self.views.append(view)
        accessor = {"bufferView": len(self.views) - 1, "componentType": component, "count": count, "type": kind}
        if bounds:
            width = {"SCALAR": 1, "VEC3": 3}[kind]
            accessor["min"] = [min(values[i::width]) for i in range(width)]
            accessor["max"] = [max(values[i::width]) for i in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def floats(self, rows, kind, bounds=False, target=None):
        flat = [round(float(v), 6) + 0.0 for row in rows for v in (row if isinstance(row, tuple) else (row,))]
        return self.add("f", flat, len(rows), kind, 5126, target, bounds)


def to_gltf_vector(v):
    return (-v[0], v[1], v[2])


def to_gltf_rotation(q):
    return (q[0], -q[1], -q[2], q[3])


def rounded(values):
    return [round(float(v), 6) + 0.0 for v in values]  # + 0.0: no "-0.0" in the files


# Rows of the player's outfit textures (32 x 64, from the top; tools/skingen): every part reads the middle of
# the band of its role, so an outfit put on the body recolours hair, skin, shirt, trousers and shoes.
SKIN_BANDS = {"hair": 3, "skin": 10, "collar": 15, "torso": 24, "sleeves": 24, "dark": 33, "legs": 46,
              "shoes": 61, "gear": 24, "metal": 33,
              "shadow": 33}


def write_model(c, folder):
    w = Writer()
    nodes, meshes, materials = [], [], []
    material_index = {}
    mesh_index = {}
    sp = c.spec
    palette = {"collar": sp["legs"], "skin": sp["skin"], "hair": sp["hair"], "torso": sp["torso"], "sleeves": sp["sleeves"],
               "legs": sp["legs"], "shoes": sp["shoes"], "gear": sp["gear"] or (0.2, 0.2, 0.2),
               "dark": (0.04, 0.04, 0.05), "metal": (0.16, 0.17, 0.19), "shadow": (0.0, 0.0, 0.0, 0.35)}

    def material(key):
        if key not in material_index:
            r, g, b = palette[key][:3]
            alpha = palette[key][3] if len(palette[key]) > 3 else 1.0
            entry = {"name": key.capitalize(),
                     "pbrMetallicRoughness": {"baseColorFactor": rounded((r, g, b, alpha)),
                                              "metallicFactor": 0.0, "roughnessFactor": 0.9}}
            if alpha < 1.0:
                entry["alphaMode"] = "BLEND"
                entry["extensions"] = {"KHR_materials_unlit": {}}
            materials.append(entry)
            material_index[key] = len(materials) - 1
        return material_index[key]

    def mesh(key, geometry, mat):
        if (key, mat) not in mesh_index:
            positions = [to_gltf_vector(v) for v in geometry["vertices"]]
            normals = [to_gltf_vector(n) for n in geometry["normals"]]
            tris = geometry["triangles"]
            # the engine's clockwise front faces are glTF's counter-clockwise ones
            indices = []
            for i in range(0, len(tris), 3):
                indices += [tris[i], tris[i + 2], tris[i + 1]]
            pos = w.floats(positions, "VEC3", bounds=True, target=34962)
            nor = w.floats(normals, "VEC3", target=34962)
            band = (SKIN_BANDS[mat] + 0.5) / 64.0
            uv = w.add("f", [v for _ in positions for v in (0.25, round(band, 6))], len(positions), "VEC2", 5126,
                       target=34962)
            ind = w.add("H", indices, len(indices), "SCALAR", 5123, target=34963)
            meshes.append({"name": key, "primitives": [{"attributes": {"POSITION": pos, "NORMAL": nor,
                                                                       "TEXCOORD_0": uv},
                                                        "indices": ind, "material": material(mat)}]})
            mesh_index[(key, mat)] = len(meshes) - 1
        return mesh_index[(key, mat)]

    def node(name, position=(0, 0, 0), rotation=IDENTITY, mesh_id=None):
        n = {"name": name}
        if any(abs(v) > 1e-9 for v in position):
            n["translation"] = rounded(to_gltf_vector(position))
        if any(abs(a - b) > 1e-9 for a, b in zip(rotation, IDENTITY)):
            n["rotation"] = rounded(to_gltf_rotation(rotation))
        if mesh_id is not None:
            n["mesh"] = mesh_id
        nodes.append(n)
        return len(nodes) - 1

    def child(parent, index):
        nodes[parent].setdefault("children", []).append(index)

    prefix = c.kind + " "
    # The first child: the body, a soft blob of shadow on the ground (the parts hang under the skeleton).
    body = node(c.kind, mesh_id=mesh("Shadow", disc(0.45 * c.s * c.b, 12, 0.01), "shadow"))
    bone_nodes = {}
    for name in c.order:
        position, rotation = c.local_rest(name)
        bone_nodes[name] = node(prefix + name, position, rotation)
        parent = c.bones[name]["parent"]
        if parent:
            child(bone_nodes[parent], bone_nodes[name])
    # parts are placed in their bone's frame; their geometry is in character space
    for bone, part, mesh_key, mat in c.parts:
        frame = c.bones[bone]["frame"]
        index = node(prefix + bone + " " + part if not part.startswith(("L ", "R ")) else prefix + part,
                     rotation=q_inv(frame), mesh_id=mesh(mesh_key, c.meshes[mesh_key], mat))
        child(bone_nodes[bone], index)
    if sp["gun"]:
        hand = bone_nodes[sp["hand"] + " Hand"]
        size = 1.3 if c.kind == "EnemyJuggernaut" else 1.0
        parts, muzzle, port = gun_parts(sp["gun"], size)
        weapon = node(c.kind + "Weapon", (0.0, 0.0, 0.06 * c.s))
        child(hand, weapon)
        for part, key, geometry, mat in parts:
            child(weapon, node(c.kind + "Weapon" + part, mesh_id=mesh(key, geometry, mat)))
        child(weapon, node(c.kind + "WeaponFire1_Dummy", muzzle))
        child(weapon, node(c.kind + "WeaponShell1_Dummy", port, q_euler(0, 90, 0)))

    animations = []
    for clip in CLIPS:
        keys = clip_keys(c, clip)
        if not keys:
            continue
        times = [k[0] for k in keys]
        time_accessor = w.floats(times, "SCALAR", bounds=True)
        channels, samplers = [], []
        tracks = []
        for _, pose in keys:
            for bone in pose:
                if bone not in tracks:
                    tracks.append(bone)
        for track in tracks:
            values = []
            for _, pose in keys:
                value = pose.get(track)
                if value is None:  # keys without this bone hold its rest
                    value = ("pos", c.local_rest(track.split("@")[0])[0]) if "@" in track else (0.0, 0.0, 0.0)
                values.append(value)
            bone = track.split("@")[0]
            if values[0][0] == "pos":
                if bone == "Pelvis":  # clips give the hips' height above the feet; the root is at the hips
                    values = [("pos", (v[1][0], v[1][1] - c.hip, v[1][2])) for v in values]
                rows = [to_gltf_vector(c.bones[bone]["parent"] and q_rot(q_inv(c.bones[c.bones[bone]["parent"]]["frame"]), v[1]) or v[1]) for v in values]
                path, kind = "translation", "VEC3"
            else:
                rows = [to_gltf_rotation(c.local_rotation(bone, q_euler(*v))) for v in values]
                path, kind = "rotation", "VEC4"
            out = w.floats(rows, kind)
            samplers.append({"input": time_accessor, "output": out, "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": bone_nodes[bone], "path": path}})
        animations.append({"name": clip, "channels": channels, "samplers": samplers})

    document = {
        "asset": {"version": "2.0", "generator": "drovik modelgen"},
        "scene": 0,
        "scenes": [{"name": c.kind, "nodes": [body, bone_nodes["Bip"]]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "animations": animations,
        "extensionsUsed": ["KHR_materials_unlit"],
        "accessors": w.accessors,
        "bufferViews": w.views,
        "buffers": [{"byteLength": len(w.data),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(w.data)).decode()}],
    }
    path = os.path.join(folder, c.kind + ".gltf")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        json.dump(document, out, indent=1)
        out.write("\n")
    return path


def main(argv):
    if len(argv) != 2:
        print("usage: modelgen.py CONTENT_DIR", file=sys.stderr)
        return 2
    folder = os.path.join(argv[1], "Models")
    os.makedirs(folder, exist_ok=True)
    for kind, spec in KINDS.items():
        print(write_model(Character(kind, spec), folder))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
