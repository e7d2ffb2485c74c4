"""Writes resources/panels/comfort.json (the comfort settings page) and controls.json (the controls
sheet), both popups over the current screen in the look of the other panels."""
import json, os

OUT = os.path.join(os.path.dirname(__file__), "..", "resources", "panels")
INK = [0.18, 0.21, 0.31, 1]
SOFT = [0.35, 0.38, 0.48, 1]
GREY = [0.6, 0.62, 0.68, 1]
WHITE = [1, 1, 1, 1]


def rect(pos, size, anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"anchor": list(anchor), "pivot": list(pivot), "pos": list(pos), "size": list(size)}


def label(name, pos, size, text, font, color=INK, bold=False, wrap=False, align=None):
    c = {"type": "Label", "text": text, "color": color, "fontSize": font}
    if bold:
        c["bold"] = True
    if wrap:
        c["wrap"] = True
    if align:
        c["align"] = align
    return {"name": name, "rect": rect(pos, size), "components": [c]}


def picture(name, pos, size, sprite, color=WHITE, target=False, **extra):
    n = {"name": name, "rect": rect(pos, size, **extra),
         "components": [{"type": "Picture", "sprite": sprite, "color": color, "raycastTarget": target}]}
    return n


def button(name, pos, size, sprite, color=WHITE, children=()):
    n = picture(name, pos, size, sprite, color, True)
    n["components"].append({"type": "Button"})
    n["children"] = list(children)
    return n


def close_button(pos):
    return button("closeBtn", pos, [110, 110], "circle", GREY,
                  [picture("icon", [0, 0], [61.6, 61.6], "icon_close")])


def popup(name, component, size, children, first, dim=0.6):
    return {
        "name": name, "active": False, "rect": {"stretch": True},
        "components": [
            {"type": "Picture", "color": [0.05, 0.06, 0.1, dim], "raycastTarget": True, "fillWindow": True},
            component,
            {"type": "FocusScope", "firstFocus": first},
        ],
        "children": [{
            "name": "popup", "rect": dict(rect([0, 0], size), scale=[0.5, 0.5, 1]),
            "components": [{"type": "Picture", "sprite": "panel", "color": WHITE}],
            "children": children,
        }],
    }


def toggle(name, y, key, text):
    return button(name, [0, y], [800, 150], "button", WHITE, [
        label(key, [-100, 0], [560, 120], text, 40, INK, align="left"),
        dict(picture("state", [290, 0], [170, 90], "button", GREY),
             children=[label("stateText", [0, 0], [150, 70], "Off", 34, WHITE, True)]),
    ])


def comfort():
    kids = [
        label("txtComfort", [0, 470], [620, 120], "Comfort", 72, INK, True),
        close_button([380, 500]),
        button("helpBtn", [-380, 500], [110, 110], "circle", [0.96, 0.55, 0.22, 1],
               [label("helpMark", [0, 0], [100, 100], "?", 60, WHITE, True)]),
        label("txtVolume", [0, 330], [780, 70], "Effects volume", 40, SOFT),
        button("volDown", [-340, 230], [110, 110], "circle", GREY, [label("minus", [0, 4], [90, 90], "\u2212", 64, WHITE, True)]),
        button("volBar", [0, 230], [500, 110], "white", [0, 0, 0, 0], [
            picture("track", [0, 0], [480, 36], "button", [0.82, 0.84, 0.88, 1]),
            picture("fill", [-240, 0], [480, 36], "button", [0.96, 0.55, 0.22, 1], pivot=(0, 0.5)),
        ]),
        button("volUp", [340, 230], [110, 110], "circle", GREY, [label("plus", [0, 4], [90, 90], "+", 64, WHITE, True)]),
        label("volValue", [0, 140], [300, 70], "100 %", 40, INK, True),
        toggle("motionBtn", -20, "txtReducedMotion", "Reduced motion"),
        toggle("safeBtn", -210, "txtSafeColors", "Colour-blind safe tiles"),
        toggle("textBtn", -400, "txtBiggerText", "Bigger text"),
    ]
    comp = {"type": "ComfortPanel", "popupChild": "popup", "closeButtons": ["popup/closeBtn"]}
    # It takes the settings window's place over the settings' own dimming: no second one.
    return popup("ComfortPanel", comp, [920, 1160], kids, "popup/volDown", dim=0)


ROWS = [
    # key, action text, mouse, keyboard, pad
    ("txtHelpMove", "Move", ("txtHelpPoint", "Point"), "Arrows, QWE / ASD", ("txtHelpStick", "D-pad, left stick")),
    ("txtHelpChain", "Link tiles", ("txtHelpDrag", "Drag across tiles"), ("txtHelpHoldSpace", "Hold Space, move, let go"), ("txtHelpHoldA", "Hold A, move, let go")),
    ("txtHelpTips", "Tips", ("txtHelpTipButtons", "Tip buttons"), "1 2 3", "LB RB Y"),
    ("txtHelpUndo", "Undo", ("txtHelpUndoButton", "Undo button"), "Ctrl+Z  ·  3", "Y"),
    ("txtHelpButtons", "Buttons", ("txtHelpClick", "Click"), "Tab, arrows, Enter", "D-pad, A"),
    ("txtHelpBack", "Back", "", "Esc", "B"),
    ("txtHelpQuit", "Quit and save", ("txtHelpCloseWindow", "Close the window"), "Ctrl+Q", ""),
    ("txtHelpSheet", "This sheet", ("txtHelpQuestion", "? in Comfort"), "F1", ""),
]


def cell(name, x, y, w, text):
    key, words = (text if isinstance(text, tuple) else (name, text))
    return label(key, [x, y], [w, 115], words, 30, SOFT, wrap=True)


def controls():
    kids = [
        label("txtControlsTitle", [0, 660], [700, 120], "Controls", 72, INK, True),
        close_button([400, 700]),
    ]
    xs = {"action": -345, "mouse": -130, "keys": 100, "pad": 330}
    ws = {"action": 200, "mouse": 220, "keys": 230, "pad": 220}
    w = 220
    y = 520
    kids.append(label("txtHelpMouse", [xs["mouse"], y], [ws["mouse"], 70], "Mouse", 34, INK, True))
    kids.append(label("txtHelpKeyboard", [xs["keys"], y], [ws["keys"], 70], "Keyboard", 34, INK, True))
    kids.append(label("txtHelpPad", [xs["pad"], y], [ws["pad"], 70], "Pad", 34, INK, True))
    for i, (key, action, mouse, keys, pad) in enumerate(ROWS):
        y = 400 - i * 135
        kids.append(picture(f"row{i}", [0, y], [900, 125], "button", [0.93, 0.94, 0.96, 1] if i % 2 == 0 else [1, 1, 1, 0]))
        kids.append(label(key, [xs["action"], y], [ws["action"], 115], action, 32, INK, True, wrap=True))
        for col, text in (("mouse", mouse), ("keys", keys), ("pad", pad)):
            if text == "":
                continue
            kids.append(cell(f"row{i}{col}", xs[col], y, ws[col], text))
    comp = {"type": "ControlsSheet", "popupChild": "popup", "closeButtons": ["popup/closeBtn"]}
    return popup("ControlsSheet", comp, [960, 1560], kids, "popup/closeBtn")


for name, doc in (("comfort", comfort()), ("controls", controls())):
    with open(os.path.join(OUT, name + ".json"), "w") as fh:
        json.dump(doc, fh, indent=2)
        fh.write("\n")
