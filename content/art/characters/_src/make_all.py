"""Regenerates every SVG under characters/, hud/ and level/, then ART.md. Run from any folder."""
import os
import runpy
import sys

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
sys.path.insert(0, here)
sys.dont_write_bytecode = True
for script in ("swordsman.py", "enemies.py", "hud.py", "level.py", "sheet.py"):
    runpy.run_path(script, run_name="__main__")
