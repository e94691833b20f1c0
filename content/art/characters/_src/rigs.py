"""Where each part's pivot sits on the figure, in world units from the body's pivot (x right, y up, the
figure facing +y), and the drawing order (lower first). The same table goes into ART.md."""
U = 85.333

RIGS = {
    "swordsman": [
        ("cape.svg", 0.0, -0.10, 0),
        ("strip_a.svg", -0.16, -0.26, 1),
        ("strip_b.svg", 0.14, -0.28, 1),
        ("body.svg", 0.0, 0.0, 2),
        ("sword.svg", 38.5 / U, 36 / U, 3),
        ("head.svg", 0.0, 0.04, 4),
        ("hat.svg", 0.0, 0.04, 5),
    ],
}

RIGS.update({
    "sabre": [
        ("body.svg", 0.0, 0.0, 0),
        ("dao.svg", 38 / U, 32 / U, 1),
        ("head.svg", 0.0, 0.03, 2),
    ],
    "spearman": [
        ("body.svg", 0.0, 0.0, 0),
        ("spear.svg", 20 / U, 34 / U, 1),
        ("head.svg", 0.0, 0.03, 2),
    ],
    "archer": [
        ("body.svg", 0.0, 0.0, 0),
        ("bow.svg", -4 / U, 44 / U, 1),
        ("head.svg", 0.0, 0.03, 2),
    ],
    "shield": [
        ("body.svg", 0.0, 0.0, 0),
        ("head.svg", 0.0, 0.03, 1),
        ("shield.svg", -4 / U, 34 / U, 2),
    ],
    "ninja": [
        ("body.svg", 0.0, 0.0, 0),
        ("blade.svg", 21 / U, 27 / U, 1),
        ("head.svg", 0.0, 0.12, 2),
    ],
})
