#!/usr/bin/env python3
# Writes the background, top bar and popup panels (resources/panels/{bkg,top,rate,reward}.json).
import json, os
R=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'resources', 'panels') + os.sep
def node(name, pos=(0,0), size=(100,100), anchor=(0.5,0.5), pivot=(0.5,0.5), comps=None, children=None, active=None, scale=None, stretch=False):
    n={"name":name}
    if active is not None: n["active"]=active
    if stretch: n["rect"]={"stretch":True}
    else:
        n["rect"]={"anchor":list(anchor),"pivot":list(pivot),"pos":list(pos),"size":list(size)}
        if scale is not None: n["rect"]["scale"]=scale
    n["components"]=comps or []
    if children: n["children"]=children
    return n
def pic(sprite=None, color=(1,1,1,1), ray=False, **kw):
    c={"type":"Picture","color":list(color)}
    if sprite: c["sprite"]=sprite
    if ray: c["raycastTarget"]=True
    c.update(kw); return c
def label(text, size=48, color=(0.18,0.21,0.31,1), bold=False):
    return {"type":"Label","text":text,"fontSize":size,"color":list(color),"bold":bold}
BTN={"type":"Button"}
DARK=(0.18,0.21,0.31,1)

# Background panel: the theme's backdrop, filling the window.
bkg = node("BkgPanel", stretch=True, comps=[{"type":"BkgPanel",
    "themeCount":4,
    "bkgImgs":["UIRoot/BkgPanel/backdrop"],
    "themeSprite":["bg_theme0","bg_theme1","bg_theme2","bg_theme3"],
    "soundOnSpr":["round_theme0","round_theme1","round_theme2","round_theme3"],
    "soundOffSpr":["round_theme0","round_theme1","round_theme2","round_theme3"],
    "rateBtnSpr":["round_theme0","round_theme1","round_theme2","round_theme3"],
    "themeBase":["UIRoot/MenuPanel/buttons/startBtn","UIRoot/PausePanel/window/resumeBtn"],
    "themeBaseSpr":["base_theme0","base_theme1","base_theme2","base_theme3"],
    "themeIcon":"UIRoot/TopPanel/themeParent/themeBtn/icon",
    "themeIconSpr":["icon_theme","icon_theme","icon_theme","icon_theme"],
    "videoIcon":"UIRoot/TopPanel/videoParent/videoBtn/icon",
    "videoIconSpr":["icon_video_reward","icon_video_reward","icon_video_reward","icon_video_reward"],
    "topImg":"UIRoot/TopPanel/topImg",
    "topImgSpr":["top_bar0","top_bar1","top_bar2","top_bar3"],
    "lightDark":["#2e3550","#f1eefc"],
    "lightImgs":[],
    "lightLabs":["UIRoot/MenuPanel/buttons/settingBtn/txtSettings","UIRoot/MenuPanel/buttons/soundOn/txtSound","UIRoot/MenuPanel/buttons/soundOff/txtSound","UIRoot/MenuPanel/buttons/rateGo/txtRate","UIRoot/GamePanel/topRect/labNow","UIRoot/GamePanel/topRect/txtGuide","UIRoot/GamePanel/topRect/costTimeGo/labCostTim"],
    "themeBtnImgs":["UIRoot/MenuPanel/buttons/settingBtn","UIRoot/TopPanel/themeParent/themeBtn","UIRoot/TopPanel/videoParent/videoBtn",
        "UIRoot/GamePanel/pauseBtn", "UIRoot/GamePanel/bottomRect/lightGo", "UIRoot/GamePanel/bottomRect/removeGo", "UIRoot/GamePanel/bottomRect/undoGo",
        "UIRoot/PausePanel/window/settingBtn",
        "UIRoot/PausePanel/window/soundOn",
        "UIRoot/SettingPanel/window/soundOn",
        "UIRoot/SettingPanel/window/notfiOn",
        "UIRoot/SettingPanel/window/likeBtn",
        "UIRoot/SettingPanel/window/followBtn",
        "UIRoot/SettingPanel/window/moreGameBtn",
        "UIRoot/SettingPanel/window/rankBtn",
        "UIRoot/SettingPanel/window/comfortBtn",
        "UIRoot/PassPanel/window/shareBtn",
        "UIRoot/PassPanel/window/rankBtn",
        "UIRoot/PassPanel/window/moreGameBtn",
        "UIRoot/PassPanel/window/settingBtn"],
    "themeBtnSpr":["round_theme0","round_theme1","round_theme2","round_theme3"],
    "notiGo":"UIRoot/TopPanel/videoParent/videoBtn/notiGo"}],
    children=[node("backdrop", stretch=True, comps=[pic("bg_theme0", fillWindow=True)])])
json.dump(bkg, open(R+'bkg.json','w'), indent=2)

def showhide_anim():
    return {"type":"Animator","states":[
        {"state":0,"name":"shown","length":0.2,"tracks":[{"path":"","property":"scale","keys":[[0,0],[0.2,1]]}]},
        {"state":1,"name":"hidden","length":0.15,"tracks":[{"path":"","property":"scale","keys":[[0,1],[0.15,0]]}]}]}
# The bar over a screen: its buttons join the keys' focus of the screen below.
top = node("TopPanel", stretch=True, comps=[{"type":"TopPanel"}, {"type":"FocusScope","modal":False,"autoFocus":False}], children=[
    node("topImg", pos=(0,0), size=(1080,40), anchor=(0.5,1), pivot=(0.5,1), comps=[pic("top_bar0")]),
    node("themeParent", pos=(110,82), size=(130,130), anchor=(0,0), pivot=(0.5,0.5), comps=[showhide_anim()], children=[
        node("themeBtn", size=(130,130), comps=[pic("round_theme0", ray=True), BTN], children=[
            node("icon", pos=(0,4), size=(80,80), comps=[pic("icon_theme")])])]),
    node("videoParent", pos=(-110,82), size=(130,130), anchor=(1,0), pivot=(0.5,0.5), children=[
        node("videoBtn", size=(130,130), comps=[pic("round_theme0", ray=True), BTN], children=[
            node("icon", pos=(0,4), size=(80,80), comps=[pic("icon_video_reward")]),
            node("notiGo", pos=(44,44), size=(40,40), active=False, comps=[pic("circle",(0.93,0.23,0.23,1))])])]),
])
json.dump(top, open(R+'top.json','w'), indent=2)

def window(children, size=(860,760)):
    return node("popup", size=size, scale=[0.5,0.5,1], comps=[pic("panel")], children=children)
def round_btn(name, pos, icon, color, size=120):
    return node(name, pos=pos, size=(size,size), comps=[pic("circle", color, ray=True), BTN], children=[
        node("icon", size=(size*0.6,size*0.6), comps=[pic(icon)])])
stars = [node(f"star{i}", pos=(-300+150*i, 40), size=(130,130), comps=[pic("star", (0.96,0.71,0.13,1), ray=True), BTN]) for i in range(5)]
rate = node("RatePanel", active=False, stretch=True, comps=[pic(None,(0.05,0.06,0.1,0.6), ray=True, fillWindow=True),
    {"type":"RatePanel","popupChild":"popup","closeButtons":["popup/laterBtn","popup/closeBtn"],
     "starBtn":[f"popup/stars/star{i}" for i in range(5)],"ratedSpr":"star_chosen",
     "laterBtn":"popup/laterBtn","thanksContainer":"popup/thanks"},
    {"type":"FocusScope","firstFocus":"popup/laterBtn"}],
    children=[window([
        node("txtRateTitle", pos=(0,250), size=(780,100), comps=[label("Enjoying Kolvina?", 64, DARK, True)]),
        node("txtRateContent", pos=(0,150), size=(780,100), comps=[dict(label("Tap a star to rate it", 44, (0.35,0.38,0.48,1)), wrap=True)]),
        node("stars", pos=(0,0), size=(780,160), children=stars),
        node("laterBtn", pos=(0,-230), size=(480,130), comps=[pic("button",(0.62,0.65,0.72,1), ray=True), BTN], children=[
            node("txtLater", size=(440,110), comps=[label("Later", 52, (1,1,1,1), True)])]),
        node("thanks", pos=(0,-230), size=(780,130), active=False, comps=[], children=[
            node("txtThanks", size=(780,110), comps=[label("Thank you!", 56, (0.2,0.62,0.36,1), True)])]),
        round_btn("closeBtn", (370,320), "icon_close", (0.93,0.36,0.36,1), 100),
    ])])
json.dump(rate, open(R+'rate.json','w'), indent=2)

reward = node("RewardPopup", active=False, stretch=True, comps=[pic(None,(0.05,0.06,0.1,0.6), ray=True, fillWindow=True),
    {"type":"RewardPopup","popupChild":"popup","closeButtons":["popup/okBtn","popup/closeBtn"],
     "bodyText":"popup/body","tipImg":"popup/tipBase/tipImg","removeSpr":"icon_remove","lightSpr":"icon_light","undoSpr":"icon_undo"},
    {"type":"FocusScope","firstFocus":"popup/okBtn"}],
    children=[window([
        node("txtRewardTitle", pos=(0,230), size=(780,100), comps=[label("Reward", 64, DARK, True)]),
        node("tipBase", pos=(0,60), size=(190,190), comps=[pic("circle",(0.31,0.56,0.9,1))], children=[
            node("tipImg", size=(120,120), comps=[pic("icon_light")])]),
        node("body", pos=(0,-100), size=(800,90), comps=[label("You've Got 2 Light Hint Tips", 48, DARK, True)]),
        node("okBtn", pos=(0,-240), size=(480,130), comps=[pic("button",(0.33,0.7,0.45,1), ray=True), BTN], children=[
            node("txtOk", size=(440,110), comps=[label("OK", 56, (1,1,1,1), True)])]),
        round_btn("closeBtn", (370,300), "icon_close", (0.93,0.36,0.36,1), 100),
    ], size=(860,720))])
json.dump(reward, open(R+'reward.json','w'), indent=2)
print("written")
