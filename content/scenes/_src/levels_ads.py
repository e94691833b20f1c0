"""The levels' rewarded adverts (imported by levels.py): the advert manager, whose respawn video the failure
panel's respawn button asks for, and the advert canvas from the start screen's advert template."""
import start_ads

REBORN_BUTTON = "/MainCanvas/DiedPanel/Buttons/Reborn:Button"


def scene_objects():
    return [start_ads.manager([REBORN_BUTTON]), start_ads.canvas_object()]
