#!/usr/bin/env python3
"""Writes the fifty level prefabs of Nightblade into content/Levels/.

The output is deterministic for a given seed: every level draws from its own
random.Random(seed * 1000 + number), so regenerating one level never shifts another; the
layouts come from one shuffled sequence per seed, so that neighbours never share one.
Levels are committed; designers may hand-edit them afterwards (rerunning overwrites).

Units are world units on the floor plane (x right, z up the screen). The main camera
shows about 11 x 20 units (orthographic size 10 on a 9:16 phone), so a level is a little
wider than the screen at most and scrolls mostly upwards from the player's start.

Usage: levelgen.py [--seed N] [--out DIR] [--only N ...] [--verbose]
"""

import argparse
import json
import math
import os
import random
import sys

TILE_PIXELS = 128
PIXELS_PER_UNIT = 100.0
SPRITE_UNITS = TILE_PIXELS / PIXELS_PER_UNIT  # one atlas tile drawn at scale 1 (1.28 units)
FLOOR_TILE = 2.0  # world units per floor tile
AGENT_RADIUS = 0.5  # clearance the reachability check keeps from walls
BONUS_LEVELS = {10, 20, 30, 40, 50}  # the home screen calls every tenth level a bonus level
TUTORIAL_LEVELS = {1, 2, 3}
FOG_LEVELS = {13, 17, 22, 26, 29, 34, 37, 43, 46, 49}


def r2(v):
    """Rounds for readable files (two decimals, no -0)."""
    v = round(v, 2)
    return 0.0 if v == 0 else v


def vec(*xs):
    return [r2(x) for x in xs]


class Rect:
    """An axis-aligned footprint on the floor plane: centre (x, z), size (w, d)."""

    def __init__(self, x, z, w, d):
        self.x, self.z, self.w, self.d = x, z, w, d

    def x0(self):
        return self.x - self.w / 2

    def x1(self):
        return self.x + self.w / 2

    def z0(self):
        return self.z - self.d / 2

    def z1(self):
        return self.z + self.d / 2

    def contains(self, px, pz, grow=0.0):
        return (self.x0() - grow <= px <= self.x1() + grow) and (self.z0() - grow <= pz <= self.z1() + grow)

    def overlaps(self, o, grow=0.0):
        return not (self.x1() + grow <= o.x0() or o.x1() + grow <= self.x0() or
                    self.z1() + grow <= o.z0() or o.z1() + grow <= self.z0())


# ---------------------------------------------------------------------------------------
# Object nodes


PARTS = {
    # Shared pieces of the level art (content/Levels/Parts), so that a level file lists
    # where its tiles go rather than repeating what a tile is.
    "Levels/Parts/FloorTile": ("art/tiles/floor", 0),
    "Levels/Parts/FloorTileDark": ("art/tiles/floor_dark", 0),
    "Levels/Parts/WallBrick": ("art/tiles/wall", 8),
    "Levels/Parts/WallBrickEdge": ("art/tiles/wall_edge", 8),
}


def part_prefab(path):
    sprite_path, order = PARTS[path]
    tile = round(FLOOR_TILE / SPRITE_UNITS, 4) + 0.01 if "Floor" in path else 1  # a hair of overlap hides seams
    return {"name": path.rsplit("/", 1)[1], "rotation": [90, 0, 0], "scale": [tile, tile, 1],
            "components": [{"type": "SpriteRenderer", "sprite": sprite_path, "sortingOrder": order}]}


def sprite(part, pos, size):
    """A flat piece of level art of `size` (world x, z) lying on the floor at `pos`."""
    node = {"prefab": part, "position": vec(*pos)}
    if not (abs(size[0] - FLOOR_TILE) < 1e-6 and abs(size[1] - FLOOR_TILE) < 1e-6 and "Floor" in part):
        node["scale"] = [round(size[0] / SPRITE_UNITS, 4), round(size[1] / SPRITE_UNITS, 4), 1]
    return node


def ground_node(w, d):
    # The ground's local scale is its size on x and z (the guards' patrol bounds and the
    # camera bounds read it); its collider's top face is the floor at y = 0.
    return {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, 0, 0], "scale": vec(w, 1, d),
            "components": [{"type": "BoxCollider", "size": [1, 0.2, 1], "center": [0, -0.1, 0]}]}


def floor_node(w, d, theme, accents):
    """Floor tiles, kept apart from the ground so that they do not inherit its scale."""
    tiles = []
    nx, nz = int(round(w / FLOOR_TILE)), int(round(d / FLOOR_TILE))
    for ix in range(nx):
        for iz in range(nz):
            x = -w / 2 + FLOOR_TILE * (ix + 0.5)
            z = -d / 2 + FLOOR_TILE * (iz + 0.5)
            dark = theme == "dark"
            for a in accents:
                if a.contains(x, z):
                    dark = not dark
            tiles.append(sprite("Levels/Parts/FloorTileDark" if dark else "Levels/Parts/FloorTile", (x, 0, z),
                                (FLOOR_TILE, FLOOR_TILE)))
    return {"name": "Floor", "children": tiles}


def wall_node(i, r):
    """A wall: an "Obstacle" box one unit high, drawn as square brick segments."""
    segs = []
    horizontal = r.w >= r.d
    length, thick = (r.w, r.d) if horizontal else (r.d, r.w)
    n = max(1, int(round(length / thick)))
    seg = length / n
    for k in range(n):
        off = -length / 2 + seg * (k + 0.5)
        if horizontal:
            segs.append(sprite("Levels/Parts/WallBrickEdge", (off, 1.0, 0), (seg, thick)))
        else:
            segs.append(sprite("Levels/Parts/WallBrick", (0, 1.0, off), (thick, seg)))
    return {"name": "Wall_%02d" % i, "tag": "Obstacle", "layer": "Obstacle", "position": vec(r.x, 0, r.z),
            "components": [{"type": "BoxCollider", "size": vec(r.w, 1, r.d), "center": [0, 0.5, 0]}],
            "children": segs}


def yaw_towards(src, dst):
    return r2(math.degrees(math.atan2(dst[0] - src[0], dst[1] - src[1])) % 360)


# ---------------------------------------------------------------------------------------
# Guard prefabs


class PrefabLibrary:
    def __init__(self, content):
        self.content = content
        self.cache = {}

    def exists(self, path):
        return os.path.isfile(os.path.join(self.content, path + ".json"))

    def load(self, path):
        if path not in self.cache:
            with open(os.path.join(self.content, path + ".json")) as f:
                self.cache[path] = json.load(f)
        return self.cache[path]


def find_component(node, type_name):
    for c in node.get("components", []):
        if c.get("type") == type_name:
            return c
    for ch in node.get("children", []):
        found = find_component(ch, type_name)
        if found is not None:
            return found
    return None


def guard_node(lib, kind, name, pos, yaw, speed, radius, angle, uid=0):
    """A guard as a nested prefab node; its agent's speed and its cone's reach are overridden
    on the body and on the cone child."""
    path = "Prefabs/" + kind
    proto = lib.load(path) if lib.exists(path) else {}
    node = {"prefab": path, "name": name, "position": vec(pos[0], 0, pos[1]), "rotation": [0, r2(yaw), 0]}
    overrides = {"NavMeshAgent": {"speed": r2(speed)}}
    cone = find_component(proto, "FieldOfView")
    if cone is not None:
        holder = next((ch for ch in proto.get("children", []) if cone in ch.get("components", [])), None)
        key = (holder["name"] + "/FieldOfView") if holder else "FieldOfView"
        overrides[key] = {"viewRadius": r2(radius), "viewAngle": r2(angle)}
    node["overrides"] = overrides
    return node


# ---------------------------------------------------------------------------------------
# Layouts


def border_walls(w, d):
    t = 1.0
    return [Rect(0, d / 2 - t / 2, w, t), Rect(0, -d / 2 + t / 2, w, t),
            Rect(-w / 2 + t / 2, 0, t, d - 2 * t), Rect(w / 2 - t / 2, 0, t, d - 2 * t)]


def corridor_bars(rng, w, d, z_from, z_to, count, door=3.0):
    """Walls across the level with one doorway each, alternating sides: zig-zag corridors."""
    walls = []
    inner = w - 2
    if count <= 0:
        return walls
    step = (z_to - z_from) / (count + 1)
    side = rng.choice([-1, 1])
    for k in range(count):
        z = z_from + step * (k + 1)
        door_c = side * (inner / 2 - door / 2 - rng.uniform(0, 1.5))
        left = (-inner / 2, door_c - door / 2)
        right = (door_c + door / 2, inner / 2)
        for a, b in (left, right):
            if b - a >= 1.0:
                walls.append(Rect((a + b) / 2, z, b - a, 1.0))
        side = -side if rng.random() < 0.8 else side
    return walls


def pillars(rng, w, d, z_from, z_to, count, sizes=(1.5, 2.0, 2.5)):
    out = []
    tries = 0
    while len(out) < count and tries < 400:
        tries += 1
        s = rng.choice(sizes)
        sw, sd = (s, s) if rng.random() < 0.6 else ((s * 2, 1.0) if rng.random() < 0.5 else (1.0, s * 2))
        x = rng.uniform(-w / 2 + 1 + sw / 2 + 1.2, w / 2 - 1 - sw / 2 - 1.2)
        z = rng.uniform(z_from + sd / 2, z_to - sd / 2)
        r = Rect(round(x * 2) / 2, round(z * 2) / 2, sw, sd)
        if any(r.overlaps(o, 2.2) for o in out):
            continue
        out.append(r)
    return out


def rooms(rng, w, d, z_from, z_to):
    """A spine wall down the middle with side rooms opening onto the two halves."""
    out = []
    inner = w - 2
    spine_len = (z_to - z_from) * rng.uniform(0.45, 0.6)
    zc = (z_from + z_to) / 2 + rng.uniform(-1, 1)
    out.append(Rect(0, zc, 1.0, spine_len))
    # Stubs branching off the spine make alcoves to hide in.
    for sgn in (-1, 1):
        zz = zc + sgn * spine_len / 4
        stub = inner / 2 - 3.5
        if stub >= 1.5:
            out.append(Rect(-sgn * (0.5 + stub / 2), zz, stub, 1.0))
    return out


def courtyard(rng, w, d, z_from, z_to):
    """A central block walled on three sides, with L corners: a ring to walk around."""
    out = []
    inner = w - 2
    cw = min(inner - 6, rng.uniform(4, 6))
    cd = min((z_to - z_from) * 0.35, rng.uniform(4, 7))
    zc = (z_from + z_to) / 2
    out.append(Rect(0, zc, cw, 1.0))
    out.append(Rect(-cw / 2 + 0.5, zc + cd / 2, 1.0, cd))
    out.append(Rect(cw / 2 - 0.5, zc + cd / 2, 1.0, cd))
    # L corners near the top.
    lz = z_to - 1.5
    lw = 2.5
    out.append(Rect(-inner / 2 + 1.5 + lw / 2, lz, lw, 1.0))
    out.append(Rect(inner / 2 - 1.5 - lw / 2, lz, lw, 1.0))
    return out


def rooms_with_doors(rng, w, d, z_from, z_to):
    """Two or three bands of rooms: walls across the level and down each band, every wall
    with a doorway, so that rooms open into each other."""
    out = []
    inner = w - 2
    bands = 3 if z_to - z_from > 20 else 2
    step = (z_to - z_from) / bands
    door = 2.6
    for b in range(bands):
        z0 = z_from + step * b
        if b > 0:
            # The wall under this band, with a door off centre.
            dc = rng.uniform(-inner / 2 + door, inner / 2 - door)
            for a, c in ((-inner / 2, dc - door / 2), (dc + door / 2, inner / 2)):
                if c - a >= 1.0:
                    out.append(Rect((a + c) / 2, z0, c - a, 1.0))
        # A wall down the band splits it into two rooms joined by a door.
        x = rng.choice([-1, 1]) * rng.uniform(0, inner / 6)
        dz = rng.uniform(z0 + 1 + door / 2, z0 + step - 1 - door / 2)
        for a, c in ((z0 + 0.5, dz - door / 2), (dz + door / 2, z0 + step - 0.5)):
            if c - a >= 1.0:
                out.append(Rect(x, (a + c) / 2, 1.0, c - a))
    return out


def maze(rng, w, d, z_from, z_to):
    """A braided maze: a random spanning tree over cells of about four units, walls on the
    edges it does not use, then a few walls knocked out so that there are loops to slip
    round a guard."""
    inner_w = w - 2
    nx = max(2, int(inner_w // 3.4))
    cw = inner_w / nx
    nz = max(3, int((z_to - z_from) // 3.4))
    cd = (z_to - z_from) / nz
    x0 = -inner_w / 2
    seen = {(0, 0)}
    stack = [(0, 0)]
    open_edges = set()
    while stack:
        cx, cz = stack[-1]
        nbrs = [(cx + dx, cz + dz) for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if 0 <= cx + dx < nx and 0 <= cz + dz < nz and (cx + dx, cz + dz) not in seen]
        if not nbrs:
            stack.pop()
            continue
        nb = rng.choice(nbrs)
        open_edges.add(frozenset(((cx, cz), nb)))
        seen.add(nb)
        stack.append(nb)
    out = []
    for ix in range(nx):
        for iz in range(nz):
            # East edge and north edge of each cell; the bottom row stays open to the start.
            if ix + 1 < nx and frozenset(((ix, iz), (ix + 1, iz))) not in open_edges and rng.random() > 0.12:
                out.append(Rect(x0 + cw * (ix + 1), z_from + cd * (iz + 0.5), 1.0, cd + 1.0))
            if iz + 1 < nz and frozenset(((ix, iz), (ix, iz + 1))) not in open_edges and rng.random() > 0.12:
                out.append(Rect(x0 + cw * (ix + 0.5), z_from + cd * (iz + 1), cw + 1.0, 1.0))
    return out


def ring(rng, w, d, z_from, z_to):
    """A solid block in the middle and a ring of floor round it, with buttresses jutting
    into the ring to hide behind."""
    out = []
    inner = w - 2
    bw = max(3.0, inner - 7.0 - rng.uniform(0, 1.5))
    bd = (z_to - z_from) * rng.uniform(0.4, 0.55)
    zc = (z_from + z_to) / 2 + rng.uniform(-1, 1)
    out.append(Rect(0, zc, bw, bd))
    gap = (inner - bw) / 2
    for sgn in (-1, 1):
        zz = zc + sgn * rng.uniform(0.2, 0.35) * bd
        out.append(Rect(sgn * (inner / 2 - gap * 0.3), zz, gap * 0.6 - 0.4, 1.0))
    out.append(Rect(rng.uniform(-1.5, 1.5), zc + bd / 2 + (z_to - zc - bd / 2) * 0.55, 2.0, 1.0))
    return out


def open_field(rng, w, d, z_from, z_to):
    """Open ground with a handful of small posts: little cover, guards walking their rounds."""
    return pillars(rng, w, d, z_from, z_to, rng.randint(3, 4), sizes=(1.0, 1.5))


def quadrants(rng, w, d, z_from, z_to):
    """A cross of walls splits the level into four yards, with a gap at the middle and at
    each arm's end."""
    out = []
    inner = w - 2
    zc = (z_from + z_to) / 2 + rng.uniform(-1.5, 1.5)
    gap = 2.6
    arm_x = inner / 2 - gap / 2 - 1.3
    for sgn in (-1, 1):
        out.append(Rect(sgn * (gap / 2 + arm_x / 2), zc, arm_x, 1.0))
    top, bottom = z_to - 1.5 - zc, zc - z_from - 1.0
    for length, sgn in ((top, 1), (bottom, -1)):
        arm = length - gap / 2 - 1.6
        if arm >= 1.5:
            out.append(Rect(0, zc + sgn * (gap / 2 + arm / 2), 1.0, arm))
    # A post in each yard.
    for sx in (-1, 1):
        for sz in (-1, 1):
            if rng.random() < 0.6:
                out.append(Rect(sx * inner / 4, zc + sz * (z_to - z_from) / 4, 1.5, 1.5))
    return out


# The layouts of the regular levels, by name.
LAYOUTS = {
    "cover": lambda rng, w, d, lo, hi, t: pillars(rng, w, d, lo, hi, int(lerp(4, 8, t)) + rng.randint(0, 2)),
    "corridors": lambda rng, w, d, lo, hi, t: (corridor_bars(rng, w, d, lo - 1, hi, 2 + int(t * 2.5)) +
                                               pillars(rng, w, d, lo, hi, int(lerp(0, 3, t)), sizes=(1.5,))),
    "spine": lambda rng, w, d, lo, hi, t: rooms(rng, w, d, lo, hi) + pillars(rng, w, d, lo, hi, 2 + int(t * 3)),
    "courtyard": lambda rng, w, d, lo, hi, t: (courtyard(rng, w, d, lo, hi) +
                                               pillars(rng, w, d, lo, lo + 5, 1 + int(t * 2))),
    "rooms": lambda rng, w, d, lo, hi, t: rooms_with_doors(rng, w, d, lo, hi),
    "maze": lambda rng, w, d, lo, hi, t: maze(rng, w, d, lo, hi),
    "ring": lambda rng, w, d, lo, hi, t: ring(rng, w, d, lo, hi) + pillars(rng, w, d, lo, lo + 3, 1),
    "field": lambda rng, w, d, lo, hi, t: open_field(rng, w, d, lo, hi),
    "quadrants": lambda rng, w, d, lo, hi, t: quadrants(rng, w, d, lo, hi),
}


def layout_sequence(seed):
    """The layout of every regular level: shuffled rounds through all layouts, never the same
    twice in a row (bonus levels between two regular ones do not count as a break)."""
    rng = random.Random(seed * 7919 + 1)
    order = {}
    names = sorted(LAYOUTS)
    pool, last = [], None
    for n in range(4, 51):
        if n in BONUS_LEVELS:
            continue
        if not pool:
            pool = names[:]
            rng.shuffle(pool)
            if pool[0] == last:
                pool.append(pool.pop(0))
        kind = pool.pop(0)
        order[n] = kind
        last = kind
    return order


# ---------------------------------------------------------------------------------------
# Bonus arenas: bonus guards that never fire, a few regular ones, and gems laid out on the
# floor that count when the player picks them up. Each arena has its own shape.


def arena_garden(w, d):
    walls, gems = [], []
    cx, cz = w / 2 - 3.5, (d / 2 - 1) * 0.6
    for sx in (-1, 1):
        for sz in (-1, 1):
            walls.append(Rect(sx * cx, sz * cz + 2, 2.0, 2.0))
    walls.append(Rect(0, 2, 3.0, 1.0))
    for i in range(14):
        a = i * math.tau / 14
        gems.append((math.cos(a) * 3.2, 2 + math.sin(a) * 3.2))
    return walls, gems


def arena_cross(w, d):
    walls = [Rect(-w / 4 - 0.5, 2, w / 2 - 4, 1.0), Rect(w / 4 + 0.5, 2, w / 2 - 4, 1.0),
             Rect(0, 2 + d / 4, 1.0, d / 2 - 8), Rect(0, 2 - d / 4 + 1, 1.0, d / 2 - 10)]
    gems = []
    for k in range(1, 5):
        gems += [(-k * 1.4 - 0.8, 3.3), (k * 1.4 + 0.8, 0.7), (1.3, 2 + k * 1.6 + 1), (-1.3, 2 - k * 1.4 - 0.5)]
    return walls, gems


def arena_lanes(w, d):
    z0, z1 = -d / 2 + 6, d / 2 - 2
    lane = (w - 2) / 3
    walls, gems = [], []
    for k, sgn in ((1, -1), (2, 1)):
        x = -w / 2 + 1 + lane * k
        gz = z0 + (z1 - z0) * (0.3 if sgn < 0 else 0.7)
        walls.append(Rect(x, (z0 + gz - 1.5) / 2, 1.0, gz - 1.5 - z0))
        walls.append(Rect(x, (gz + 1.5 + z1) / 2, 1.0, z1 - gz - 1.5))
    for i in range(3):
        x = -w / 2 + 1 + lane * (i + 0.5)
        for j in range(6):
            gems.append((x, z0 + 1.5 + j * (z1 - z0 - 3) / 5))
    return walls, gems


def arena_grid(w, d):
    walls, gems = [], []
    xs = [-w / 2 + 1 + (w - 2) * f for f in (0.25, 0.5, 0.75)]
    zs = [-d / 2 + 7 + (d - 10) * f for f in (0.0, 0.33, 0.66, 1.0)]
    for x in xs:
        for z in zs:
            walls.append(Rect(x, z, 1.5, 1.5))
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            gems.append(((xs[i] + xs[i + 1]) / 2, (zs[j] + zs[j + 1]) / 2))
    for x in xs:
        for j in range(len(zs) - 1):
            gems.append((x, (zs[j] + zs[j + 1]) / 2))
    return walls, gems


def arena_diamond(w, d):
    walls, gems = [], []
    zc = 2.0
    # Staggered blocks outline a diamond with four openings.
    for k in range(3):
        off = 1.6 + k * 1.6
        dz = 7.0 - k * 2.0
        for sx in (-1, 1):
            for sz in (-1, 1):
                walls.append(Rect(sx * off, zc + sz * dz, 1.4, 1.4))
    for i in range(16):
        a = i * math.tau / 16
        r = 1.5 + (i % 2) * 1.5
        gems.append((math.cos(a) * r, zc + math.sin(a) * r * 1.6))
    return walls, gems


ARENAS = {10: arena_garden, 20: arena_cross, 30: arena_lanes, 40: arena_grid, 50: arena_diamond}


# ---------------------------------------------------------------------------------------
# Reachability on a fine grid (the validator checks again with the real navigation mesh).


class Grid:
    CELL = 0.5

    def __init__(self, w, d, walls):
        self.w, self.d = w, d
        self.nx, self.nz = int(w / self.CELL), int(d / self.CELL)
        self.free = [[True] * self.nz for _ in range(self.nx)]
        for ix in range(self.nx):
            for iz in range(self.nz):
                x, z = self.centre(ix, iz)
                if abs(x) > w / 2 - AGENT_RADIUS or abs(z) > d / 2 - AGENT_RADIUS:
                    self.free[ix][iz] = False
                elif any(r.contains(x, z, AGENT_RADIUS) for r in walls):
                    self.free[ix][iz] = False

    def centre(self, ix, iz):
        return (-self.w / 2 + self.CELL * (ix + 0.5), -self.d / 2 + self.CELL * (iz + 0.5))

    def cell(self, x, z):
        return (min(self.nx - 1, max(0, int((x + self.w / 2) / self.CELL))),
                min(self.nz - 1, max(0, int((z + self.d / 2) / self.CELL))))

    def flood(self, start):
        sx, sz = self.cell(*start)
        seen = {(sx, sz)} if self.free[sx][sz] else set()
        todo = list(seen)
        while todo:
            ix, iz = todo.pop()
            for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                n = (ix + dx, iz + dz)
                if 0 <= n[0] < self.nx and 0 <= n[1] < self.nz and self.free[n[0]][n[1]] and n not in seen:
                    seen.add(n)
                    todo.append(n)
        return seen


# ---------------------------------------------------------------------------------------
# One level


def lerp(a, b, t):
    return a + (b - a) * t


def difficulty(n):
    """0 at level 4, 1 at level 49, with breathers: a fog level (hard enough in the dark)
    and the level after a bonus arena ease off before the climb goes on."""
    t = max(0.0, min(1.0, (n - 4) / 45.0))
    if n in FOG_LEVELS:
        t -= 0.12
    if n - 1 in BONUS_LEVELS:
        t -= 0.08
    return max(0.0, t)


def cone_covers(guard, p, margin=0.0):
    """Does the cone of a guard placed at (x, z, yaw, radius, angle) reach p (walls ignored)?"""
    gx, gz, yaw, radius, angle = guard
    dx, dz = p[0] - gx, p[1] - gz
    dist = math.hypot(dx, dz)
    if dist > radius + margin:
        return False
    if dist < 1e-6:
        return True
    fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
    cos_a = (dx * fx + dz * fz) / dist
    half = min(180.0, angle / 2 + math.degrees(margin / max(dist, 0.5)))
    return cos_a >= math.cos(math.radians(half))


def pick_spots(rng, grid, reach, count, avoid, min_gap, z_min, z_max, x_max=None):
    spots = []
    cells = sorted(reach)
    tries = 0
    while len(spots) < count and tries < 4000:
        tries += 1
        ix, iz = rng.choice(cells)
        x, z = grid.centre(ix, iz)
        if not (z_min <= z <= z_max) or (x_max is not None and abs(x) > x_max):
            continue
        if any(math.hypot(x - a[0], z - a[1]) < a[2] for a in avoid):
            continue
        if any(math.hypot(x - s[0], z - s[1]) < min_gap for s in spots):
            continue
        spots.append((r2(x), r2(z)))
    return spots


def key_spots(rng, grid, reach, walls, count, start, guards, shields):
    """Keys lie off the way to the guards, in a pocket against a wall: fetching one is a
    detour the player chooses, sometimes past a guard's post. Never inside a cone as the
    guards stand at the start, never in a shield zone, never next to the start."""
    if count <= 0:
        return []
    # The way to every guard, as grid cells (breadth-first from the start).
    s = grid.cell(*start)
    parent = {s: None}
    todo = [s]
    for c in todo:
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nb = (c[0] + dx, c[1] + dz)
            if nb in reach and nb not in parent:
                parent[nb] = c
                todo.append(nb)
    route = set()
    for g in guards:
        c = grid.cell(g[0], g[1])
        while c is not None and c in parent:
            route.add(c)
            c = parent[c]
    # Walking distance (cells) from that way to everything else.
    off = {c: 0 for c in route}
    todo = list(route)
    for c in todo:
        for dx, dz in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nb = (c[0] + dx, c[1] + dz)
            if nb in reach and nb not in off:
                off[nb] = off[c] + 1
                todo.append(nb)
    cands = []
    for c in sorted(reach):
        x, z = grid.centre(*c)
        if math.hypot(x - start[0], z - start[1]) < 6.0:
            continue
        if any(cone_covers(g, (x, z), 0.8) for g in guards):
            continue
        if any(math.hypot(x - sh[0], z - sh[1]) < sh[2] + 0.8 for sh in shields):
            continue
        if sum(1 for r in walls if r.contains(x, z, 1.1)) < 1:
            continue
        detour = off.get(c, 0) * grid.CELL
        cands.append((min(detour, 6.0) + rng.uniform(0, 2.0), x, z))
    cands.sort(reverse=True)
    out = []
    for _, x, z in cands:
        if all(math.hypot(x - o[0], z - o[1]) > 6 for o in out):
            out.append((r2(x), r2(z)))
        if len(out) == count:
            break
    return out


def connected_layout(rng, n, w, d, start, make):
    """Walls for a layout whose floor is one piece (retries with new draws otherwise)."""
    walls = border_walls(w, d)
    for _ in range(40):
        inner = [r for r in make() if not r.contains(start[0], start[1], 2.5)]  # the start pad stays clear
        grid = Grid(w, d, walls + inner)
        reach = grid.flood(start)
        free_total = sum(1 for col in grid.free for c in col if c)
        if len(reach) >= free_total * 0.97:  # no sealed pockets worth mentioning
            return walls + inner, grid, reach
    raise RuntimeError("level %d: no connected layout" % n)


def place_guards(rng, grid, reach, kinds_list, start, radius, angle, d):
    """Guard posts beyond reach of the start, each facing away from it far enough that its
    cone does not cover the start pad."""
    avoid = [(start[0], start[1], radius + 3.0)]
    # A shield zone (radius 1.5) pushes the player away: it must not close off a corner or
    # the strip along a wall, so shielded guards stand well inside the level.
    shields = [k for k in kinds_list if k == "EnemyShield"]
    others = [k for k in kinds_list if k != "EnemyShield"]
    inner = (grid.w / 2 - 3.5, d / 2 - 3.5)
    spots = pick_spots(rng, grid, reach, len(shields), avoid, 3.0, start[1] + radius + 2, inner[1], inner[0])
    kinds_list = shields[:len(spots)] + others
    spots += pick_spots(rng, grid, reach, len(others), avoid + [(x, z, 3.0) for x, z in spots], 3.0,
                        start[1] + radius + 2, d / 2 - 1.5)
    placed = []
    for kind_g, spot in zip(kinds_list, spots):
        g_radius = radius * (0.8 if kind_g == "EnemyBonus" else 1.0)
        for _ in range(12):
            yaw = r2((rng.choice([0, 90, 180, 270]) + rng.uniform(-20, 20)) % 360)
            if not cone_covers((spot[0], spot[1], yaw, g_radius, angle), start, 2.0):
                break
        placed.append((kind_g, spot, yaw, g_radius))
    return placed


def build_level(n, seed, lib, layouts):
    rng = random.Random(seed * 1000 + n)
    t = difficulty(n)
    bonus = n in BONUS_LEVELS
    fog = n in FOG_LEVELS

    if n in TUTORIAL_LEVELS:
        return build_tutorial(n, rng, lib), "tutorial"

    w = int(round(lerp(12, 18, t) + rng.choice([-2, 0, 0, 2]))) // 2 * 2
    w = max(12, min(18, w))
    d = int(round(lerp(22, 34, t) + rng.choice([-2, 0, 2]))) // 2 * 2
    d = max(20, min(34, d))
    if bonus:
        w, d = 16, 28
    start = (0.0, -d / 2 + 2.5)
    z_lo, z_hi = start[1] + 3.0, d / 2 - 1.5

    gems = []
    if bonus:
        kind = "arena"
        arena = ARENAS[n]
        walls, grid, reach = connected_layout(rng, n, w, d, start, lambda: arena(w, d)[0])
        gems = arena(w, d)[1]
    else:
        kind = layouts[n]
        walls, grid, reach = connected_layout(rng, n, w, d, start,
                                              lambda: LAYOUTS[kind](rng, w, d, z_lo, z_hi, t))

    # Guards.
    radius = r2(lerp(3.4, 5.2, t) + rng.uniform(-0.3, 0.3))
    angle = r2(lerp(50, 78, t) + rng.uniform(-5, 5))
    speed = r2(lerp(3.0, 4.0, t))
    if bonus:
        k = n // 10
        kinds_list = ["EnemyBonus"] * (7 + k) + ["Enemy"] * (1 + k // 2)
    else:
        total = int(round(lerp(2, 6.4, t * t))) + rng.randint(0, 1)
        shields = 0 if n < 6 else min(total // 2, int(round(lerp(0.6, 2.4, t))))
        bonus_guards = 1 if n > 14 and rng.random() < 0.35 else 0
        regular = max(1, total - shields - bonus_guards)
        kinds_list = ["Enemy"] * regular + ["EnemyShield"] * shields + ["EnemyBonus"] * bonus_guards
    placed = place_guards(rng, grid, reach, kinds_list, start, radius, angle, d)
    children = [ground_node(w, d)]
    accents = [Rect(start[0], start[1], 4, 4)] + ([Rect(0, 2, w - 6, (d / 2 - 1) * 1.2)] if bonus else [])
    children.append(floor_node(w, d, "dark" if fog else "light", accents))
    children.append({"name": "Walls", "children": [wall_node(i, r) for i, r in enumerate(walls)]})
    children.append({"prefab": "Prefabs/Player", "name": "Player", "position": vec(start[0], 0, start[1])})
    guards = []
    for i, (kind_g, spot, yaw, g_radius) in enumerate(placed):
        g_speed = speed * (0.85 if kind_g == "EnemyBonus" else 1.0)
        guards.append(guard_node(lib, kind_g, "%s_%02d" % (kind_g, i), spot, yaw, g_speed, g_radius, angle))
    children.append({"name": "Guards", "children": guards})

    n_keys = 0
    if n >= 4:
        n_keys = 1 if rng.random() < 0.55 + 0.3 * t else 0
        if bonus:
            n_keys = 2
    cones = [(s[0], s[1], yaw, g_r, angle) for _, s, yaw, g_r in placed]
    shields = [(s[0], s[1], 1.5) for k_g, s, _, _ in placed if k_g == "EnemyShield"]
    keys = key_spots(rng, grid, reach, walls[4:] or walls, n_keys, start, cones, shields)
    if keys:
        children.append({"name": "Keys", "children": [
            {"prefab": "Prefabs/Key", "name": "Key_%d" % i, "position": vec(k[0], 0, k[1])}
            for i, k in enumerate(keys)]})
    if gems:
        # Only gems on open floor: a gem under a wall could never be picked up.
        free = [g for g in gems if grid.cell(*g) in reach and
                all(not r.contains(g[0], g[1], 0.3) for r in walls)]
        children.append({"name": "Gems", "children": [
            {"prefab": "Prefabs/Token", "name": "Gem_%02d" % i, "position": vec(g[0], 0, g[1]),
             "overrides": {"Token": {"placed": True}}} for i, g in enumerate(free)]})

    condition = len(guards)
    level = {
        "name": "Level_%03d" % n,
        "components": [{"type": "LevelData", "enemyCondition": condition, "isLevelFOG": fog,
                        "isLevelTut": False}],
        "children": children,
    }
    return level, kind


# ---------------------------------------------------------------------------------------
# Tutorial levels: hint objects shown one after the other, "StepTut" zones that advance
# them, and scripted tutorial guards.


def tut_guard(name, pos, points, yaw=180):
    return {"prefab": "Prefabs/EnemyTut", "name": name, "position": vec(pos[0], 0, pos[1]), "rotation": [0, yaw, 0],
            "overrides": {"EnemyTut": {"posMove": ["#" + p for p in points]}}}


def point(pid, pos):
    return {"name": "Point_" + pid, "id": pid, "position": vec(pos[0], 0, pos[1])}


def step_zone(name, pos, size):
    return {"prefab": "Prefabs/Tutorial/StepZone", "name": name, "position": vec(pos[0], 0, pos[1]),
            "scale": vec(size, 1, size)}


def hint(prefab, hid, pos, active=False):
    return {"prefab": prefab, "name": hid, "id": hid, "position": vec(pos[0], 0, pos[1]), "active": active}


def build_tutorial(n, rng, lib):
    w, d = {1: (12, 20), 2: (12, 22), 3: (14, 24)}[n]
    start = (0.0, -d / 2 + 2.5)
    walls = border_walls(w, d)
    children = [ground_node(w, d)]
    pts, guards, zones, hints, steps, enemies = [], [], [], [], [], []
    if n == 1:
        # Walk to the glowing square, then the guard walks up and waits to be touched.
        zone = (0.0, start[1] + 5)
        hints = [hint("Prefabs/Tutorial/HintMove", "hintMove", (0, zone[1] - 1.5)),
                 hint("Prefabs/Tutorial/HintKill", "hintKill", (0, zone[1] + 2.5))]
        zones = [step_zone("StepZone_0", zone, 2.0)]
        pts = [point("p0", (0, zone[1] + 5)), point("p1", (0, zone[1] + 3))]
        guards = [tut_guard("EnemyTut_0", (0, d / 2 - 3), ["p0", "p1"])]
        steps = [{"stepId": 0, "tutsType": 1, "valueCondition": 1},
                 {"stepId": 1, "tutsType": 0, "valueCondition": 1}]
    elif n == 2:
        # A wall to walk around, then two guards in turn.
        walls.append(Rect(-1.5, start[1] + 4.5, w - 5, 1.0))
        zone = (w / 2 - 2.5, start[1] + 7)
        hints = [hint("Prefabs/Tutorial/HintMove", "hintMove", (0, start[1] + 6)),
                 hint("Prefabs/Tutorial/HintKill", "hintKill", (0, start[1] + 10))]
        zones = [step_zone("StepZone_0", zone, 2.0)]
        pts = [point("p0", (-2, start[1] + 11)), point("p1", (0, start[1] + 10)),
               point("p2", (2, start[1] + 11))]
        guards = [tut_guard("EnemyTut_0", (-3, d / 2 - 3), ["p1", "p0"]),
                  tut_guard("EnemyTut_1", (3, d / 2 - 3), ["p2"])]
        steps = [{"stepId": 0, "tutsType": 1, "valueCondition": 1},
                 {"stepId": 1, "tutsType": 0, "valueCondition": 2}]
    else:
        # Two zones around cover, then a tutorial guard and a real but slow-eyed guard.
        walls.append(Rect(-2.5, start[1] + 5, w - 7, 1.0))
        walls.append(Rect(2.5, start[1] + 10, w - 7, 1.0))
        z0 = (w / 2 - 2.5, start[1] + 5)
        z1 = (-w / 2 + 2.5, start[1] + 10)
        hints = [hint("Prefabs/Tutorial/HintMove", "hintMove", (0, start[1] + 3)),
                 hint("Prefabs/Tutorial/HintMove", "hintMove2", (0, start[1] + 8)),
                 hint("Prefabs/Tutorial/HintKill", "hintKill", (0, start[1] + 13))]
        zones = [step_zone("StepZone_0", z0, 2.0), step_zone("StepZone_1", z1, 2.0)]
        pts = [point("p0", (-1, start[1] + 14)), point("p1", (-2, start[1] + 13))]
        guards = [tut_guard("EnemyTut_0", (-3, d / 2 - 3), ["p0", "p1"])]
        if lib.exists("Prefabs/Enemy"):
            enemies = [guard_node(lib, "Enemy", "Enemy_00", (3.5, d / 2 - 3), 180, 2.8, 3.5, 55, 0)]
        steps = [{"stepId": 0, "tutsType": 1, "valueCondition": 1},
                 {"stepId": 1, "tutsType": 1, "valueCondition": 1},
                 {"stepId": 2, "tutsType": 0, "valueCondition": 1 + len(enemies)}]
    children.append(floor_node(w, d, "light", [Rect(start[0], start[1], 4, 4)]))
    children.append({"name": "Walls", "children": [wall_node(i, r) for i, r in enumerate(walls)]})
    children.append({"name": "StepZones", "children": zones})
    children.append({"name": "Points", "children": pts})
    children.append({"prefab": "Prefabs/Player", "name": "Player", "position": vec(start[0], 0, start[1])})
    children.append({"name": "Guards", "children": guards + enemies})
    children.append({"name": "Hints", "children": hints})
    return {
        "name": "Level_%03d" % n,
        "components": [{"type": "LevelData", "enemyCondition": len(guards) + len(enemies), "isLevelFOG": False,
                        "isLevelTut": True, "maskTuts": ["#" + h["id"] for h in hints], "stepTuts": steps}],
        "children": children,
    }


def write_level(path, level):
    # One object per line below the top levels keeps diffs of hand edits readable.
    with open(path, "w") as f:
        f.write(dump(level, 0))
        f.write("\n")


def dump(v, depth):
    """JSON with nested objects indented, but short leaf objects and arrays on one line."""
    flat = json.dumps(v, separators=(", ", ": "))
    if len(flat) <= 200 or depth >= 6:
        return flat
    pad = "  " * (depth + 1)
    if isinstance(v, dict):
        items = [pad + json.dumps(k) + ": " + dump(x, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + "  " * depth + "}"
    if isinstance(v, list):
        items = [pad + dump(x, depth + 1) for x in v]
        return "[\n" + ",\n".join(items) + "\n" + "  " * depth + "]"
    return flat


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--content", default=os.path.join(repo, "content"))
    ap.add_argument("--out", default=None, help="output folder (default: <content>/Levels)")
    ap.add_argument("--only", type=int, nargs="*", help="level numbers to write")
    ap.add_argument("--verbose", action="store_true", help="a line per level: layout, difficulty, guards")
    args = ap.parse_args(argv)
    out = args.out or os.path.join(args.content, "Levels")
    os.makedirs(out, exist_ok=True)
    lib = PrefabLibrary(args.content)
    os.makedirs(os.path.join(out, "Parts"), exist_ok=True)
    for path in PARTS:
        write_level(os.path.join(out, "Parts", path.rsplit("/", 1)[1] + ".json"), part_prefab(path))
    for name in os.listdir(out):
        if name.startswith("Level_") and name.endswith(".json") and not args.only:
            num = name[6:-5]
            if not (num.isdigit() and 1 <= int(num) <= 50):
                os.remove(os.path.join(out, name))
    layouts = layout_sequence(args.seed)
    for n in args.only or range(1, 51):
        level, kind = build_level(n, args.seed, lib, layouts)
        write_level(os.path.join(out, "Level_%03d.json" % n), level)
        if args.verbose:
            guards = len(level["children"][4]["children"]) if kind != "tutorial" else 0
            print("level %2d  %-10s difficulty %.2f  guards %d" % (n, kind, difficulty(n), guards))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
