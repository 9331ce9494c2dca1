"""Places the gameplay analytics components in the built scenes, by the objects' names and the
panel fields of the scene's controllers, after the rest of a scene is built (so panels rebuilt
by their own generators keep their analytics):

  level scene   the level start (an object of its own), the first completion on the
                level-success panel, each loss on the level-failed panel, each store opening on
                the store panel
  main menu     the screen resolution (an object of its own), each store opening on the store panel

Standard library only; called by gen_level_scene.py and gen_menu_scenes.py.
"""


def _walk(objects, prefix=""):
    for o in objects:
        path = prefix + "/" + o["name"]
        yield path, o
        yield from _walk(o.get("children", []), path)


def _by_path(doc, path):
    for p, o in _walk(doc["objects"]):
        if p == path:
            return o
    return None


def _by_name(doc, name):
    for _, o in _walk(doc["objects"]):
        if o["name"] == name:
            return o
    raise KeyError("no object named %s in the scene" % name)


def _panel(doc, controller, field, name):
    """The object the controller's field points at ("@/HUD/StorePanel"), else the one named so."""
    for _, o in _walk(doc["objects"]):
        for c in o.get("components", []):
            if c.get("type") == controller:
                ref = c.get("fields", {}).get(field)
                if isinstance(ref, str) and ref.startswith("@/"):
                    found = _by_path(doc, ref[1:])
                    if found is not None:
                        return found
    return _by_name(doc, name)


def _attach(o, component):
    components = o.setdefault("components", [])
    if not any(c.get("type") == component["type"] for c in components):
        components.append(component)


def place_level(doc):
    doc["objects"].append({"name": "LevelStartAnalytics", "components": [{"type": "level_Start_analytics"}]})
    _attach(_panel(doc, "InGameGUI", "level_success_panel", "LevelComplete"), {"type": "level_complete_analytics"})
    _attach(_panel(doc, "InGameGUI", "level_fail_panel", "LevelFailed"), {"type": "level_fail_analytics"})
    _attach(_panel(doc, "InGameGUI", "store_panel", "StorePanel"), {"type": "store_open_analytics"})
    return doc


def place_menu(doc):
    doc["objects"].append({"name": "ScreenResolutionAnalytics",
                           "components": [{"type": "screen_resolution_analytics"}]})
    _attach(_panel(doc, "main_menu_1", "store_panel", "StorePanel"), {"type": "store_open_analytics"})
    return doc
