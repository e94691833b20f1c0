#!/usr/bin/env python3
"""Regenerates one kind of generated content into a scratch folder and compares it with the tree.

    regenerate.py levels|start|guide|art|music|goals --content DIR [--game BIN]

Every generated file must equal its copy under DIR, and every file of a kind that only a generator makes
(the story levels, the start screen, the guide's templates, the art under characters/, hud/, level/ and guide/, the
level music) must come from one: a
hand-edited or hand-added file would be lost or left undocumented the next time someone regenerates. Each
difference is printed with the file and, for text, the first lines that differ. Exit status 0 when all agree.
"""
import argparse
import difflib
import filecmp
import glob
import os
import subprocess
import sys
import tempfile


def kinds(content, game):
    """For each kind: the command writing into OUT, the tree folder it mirrors, and the tree files it owns."""
    art = os.path.join(content, "art")
    return {
        "levels": (
            [sys.executable, "-B", os.path.join(content, "scenes/_src/levels.py"), "--out", "{out}"],
            os.path.join(content, "scenes"),
            ["Level_*.json"],
        ),
        "start": (
            [sys.executable, "-B", os.path.join(content, "scenes/_src/start.py"), "--out", "{out}"],
            content,
            ["scenes/Start.json", "templates/start_mission_item.json", "templates/panels_settings.json",
             "templates/advert_screen.json",
             "templates/start_achievement_item.json"],
        ),
        "art": (
            [sys.executable, "-B", os.path.join(art, "characters/_src/make_all.py"), "--out", "{out}"],
            art,
            ["ART.md", "characters/*/*.svg", "hud/*.svg", "level/*.svg", "guide/*.svg"],
        ),
        "guide": (
            [sys.executable, "-B", os.path.join(content, "scenes/_src/guide.py"), "--out", "{out}"],
            content,
            ["templates/guide*.json"],
        ),
        "music": (
            [sys.executable, "-B", os.path.join(content, "sounds/_src/music.py"), "--out", "{out}"],
            os.path.join(content, "sounds"),
            ["music_level_*.wav"],
        ),
        "goals": (
            [game, "--import-goals", os.path.join(content, "Achievement/LevelGoalDB.csv"),
             "{out}/LevelGoalDB.json"],
            os.path.join(content, "Achievement"),
            ["LevelGoalDB.json"],
        ),
    }


def generated_files(out):
    for folder, _, files in os.walk(out):
        for f in files:
            yield os.path.relpath(os.path.join(folder, f), out)


def describe(tree_file, new_file):
    """The first lines that differ (text), or the sizes and the first differing byte."""
    a, b = open(tree_file, "rb").read(), open(new_file, "rb").read()
    try:
        old, new = a.decode("utf-8").splitlines(), b.decode("utf-8").splitlines()
    except UnicodeDecodeError:
        at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        return f"    {len(a)} bytes in the tree, {len(b)} generated; first difference at byte {at}"
    diff = list(difflib.unified_diff(old, new, "in the tree", "generated", n=1, lineterm=""))
    shown = [("    " + line)[:200] for line in diff[:24]]
    if len(diff) > 24:
        shown.append(f"    ... {len(diff) - 24} more diff lines")
    return "\n".join(shown)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["levels", "start", "guide", "art", "music", "goals"])
    parser.add_argument("--content", required=True, help="the content folder of the tree")
    parser.add_argument("--game", help="the game executable (for the goal asset)")
    args = parser.parse_args()
    content = os.path.abspath(args.content)
    command, tree, owned = kinds(content, args.game)[args.kind]
    if args.kind == "goals" and not args.game:
        parser.error("goals needs --game")

    with tempfile.TemporaryDirectory(prefix=f"regenerate-{args.kind}-") as out:
        run = subprocess.run([part.replace("{out}", out) for part in command], stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(f"{args.kind}: the generator failed (exit {run.returncode}): {' '.join(command)}\n{run.stdout}")
            return 1
        made = sorted(generated_files(out))
        if not made:
            print(f"{args.kind}: the generator wrote nothing into {out}")
            return 1
        problems = []
        for rel in made:
            tree_file = os.path.join(tree, rel)
            shown = os.path.relpath(tree_file, os.path.dirname(content))
            if not os.path.exists(tree_file):
                problems.append(f"{shown}: generated but not in the tree")
            elif not filecmp.cmp(tree_file, os.path.join(out, rel), shallow=False):
                problems.append(f"{shown}: differs from what its generator makes\n"
                                + describe(tree_file, os.path.join(out, rel)))
        for pattern in owned:
            for tree_file in sorted(glob.glob(os.path.join(tree, pattern))):
                if os.path.relpath(tree_file, tree) not in made:
                    problems.append(f"{os.path.relpath(tree_file, os.path.dirname(content))}: "
                                    f"in the tree, but no generator makes it")
        for p in problems:
            print(p)
        if problems:
            print(f"{args.kind}: {len(problems)} file(s) disagree with `{' '.join(command)}`; fix the generator "
                  f"or regenerate the tree with it")
            return 1
        print(f"{args.kind}: {len(made)} generated files match the tree")
        return 0


if __name__ == "__main__":
    sys.exit(main())
