#!/usr/bin/env python3
"""Writes the placeholder art of the dial, reel, tile-swap, sliding-block, one-stroke,
press-sequence, meter, hold, card-pair, bar and item-key boxes (assets/art/hako/*.json) from
their families' tables, the same values the box classes use. Run from the repository root:

    tools/hako_art/make_hako_art.py
"""
import json
import math
import os

INK = "#301828"
BOX_W, BOX_H = 580, 640


def text(value, x, y, w, h, size=24, color=INK, align="center", bold=False, frames=None, name=None):
    c = {"text": {"value": value, "size": size, "color": color, "box": [0, 0, w, h], "align": align,
                  "bold": bold}, "x": x, "y": y}
    if frames:
        c["frames"] = frames
    if name:
        c["name"] = name
    return c


def put(symbol, x=0, y=0, name=None, visible=True, frames=None, z=None, alpha=None):
    c = {"symbol": symbol, "x": x, "y": y}
    if name:
        c = {"name": name, **c}
    if not visible:
        c["visible"] = False
    if frames:
        c["frames"] = frames
    if z is not None:
        c["z"] = z
    if alpha is not None:
        c["alpha"] = alpha
    return c


def sym(name, w=0, h=0, fill=None, caption=None, frames=1, children=None, labels=None,
        scripts=None, border=INK):
    s = {"name": name, "kind": "clip", "width": w, "height": h, "frames": frames}
    if fill:
        look = {"fill": fill, "caption": caption if caption is not None else " "}
        if border:
            look["border"] = border
        s["look"] = look
    if labels:
        s["labels"] = {str(k): v for k, v in labels.items()}
    if scripts:
        s["scripts"] = {str(k): v for k, v in scripts.items()}
    if children:
        s["children"] = children
    return s


class Art:
    def __init__(self):
        self.symbols = []

    def add(self, s):
        self.symbols.append(s)
        return s["name"]

    def box(self, tag, title, hit1, view1, view1_children, hit2=None, view2=None,
            view2_children=None, view1_frames=1, view1_scripts=None, origin=(0, 0)):
        p = "hako." + tag + "_"
        close = self.add(sym(p + "Close", BOX_W, BOX_H, "#B08050", None, children=[
            text("「" + title + "」の箱", 20, 200, 540, 50, 34, bold=True),
            text("下の面をタップして調べよう", 20, 270, 540, 40, 24)]))
        opened = self.add(sym(p + "Open", BOX_W, BOX_H, "#FFD24A", "箱が開いた！"))
        h1 = self.add(sym(p + "Hit1", 250, 160, "#E8D0B0", hit1))
        ox, oy = origin
        if origin == (0, 0):
            v1 = self.add(sym(p + "Gimic1", BOX_W, BOX_H, "#D8C8B0", None, frames=view1_frames,
                              scripts=view1_scripts,
                              children=[text(view1, 10, 8, 560, 34, 22)] + view1_children))
        else:  # the view's origin lies at `origin` of the box; its panel around it
            panel = self.add(sym(p + "Panel1", BOX_W, BOX_H, "#D8C8B0", " "))
            v1 = self.add(sym(p + "Gimic1", 0, 0, frames=view1_frames, scripts=view1_scripts,
                              children=[put(panel, -ox, -oy),
                                        text(view1, 10 - ox, 8 - oy, 560, 34, 22)] +
                              view1_children))
        children = [put(close, 0, 0, "_hakoCloseMC"), put(opened, 0, 0, "_hakoOpenMC"),
                    put(h1, 30, 420, "_gimic1HitAreaMC")]
        if hit2:
            h2 = self.add(sym(p + "Hit2", 250, 160, "#E8D0B0", hit2))
            children.append(put(h2, 300, 420, "_gimic2HitAreaMC"))
        children.append(put(v1, ox, oy, "_gimic1MC"))
        if hit2:
            v2 = self.add(sym(p + "Gimic2", BOX_W, BOX_H, "#D0D8C0", None,
                              children=[text(view2, 10, 8, 560, 34, 22)] + (view2_children or [])))
            children.append(put(v2, 0, 0, "_gimic2MC"))
        self.add(sym("hako.HAKO_" + tag, BOX_W, BOX_H, children=children))

    def write(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write('{\n  "symbols": [\n')
            f.write(",\n".join("    " + json.dumps(s, ensure_ascii=False) for s in self.symbols))
            f.write("\n  ]\n}\n")


def key(art, name, w, h, caption, fill="#A0C8F0"):
    return art.add(sym(name, w, h, fill, caption))


def frames_clip(art, name, w, h, captions, fill="#FFFFFF", lit=None, size=26, labels=None,
                scripts=None):
    """A clip whose frame n shows captions[n-1]; frames listed in `lit` get a lit fill."""
    kids = []
    if lit:
        glow = art.add(sym(name + "_Lit", w, h, "#FFE060", " "))
        for f in lit:
            kids.append(put(glow, 0, 0, frames=[f, f]))
    for i, c in enumerate(captions):
        kids.append(text(c, 0, (h - size - 8) / 2, w, size + 8, size, bold=True,
                         frames=[i + 1, i + 1]))
    sc = {1: ["stop"]}
    if scripts:
        sc.update(scripts)
    return art.add(sym(name, w, h, fill, " ", frames=len(captions), children=kids,
                       labels=labels, scripts=sc))


# --- dials -----------------------------------------------------------------------------------
DIALS = {  # tag: dials, positions, span, start, answer (the box's table)
    "CINDERELLA": (5, 8, 360, 4, [4, 2, 5, 6, 1]),
    "SEISAN": (5, 4, 360, 2, [0, 1, 2, 0, 3]),
    "SURPRISE": (3, 4, 180, 0, [3, 2, 1]),
}


def dial_art():
    art = Art()
    disc = art.add(sym("hako.DialDisc", 96, 96, "#FFFFFF", " "))
    needle = art.add(sym("hako.DialNeedle", 14, 44, "#E03040", " ", border=None))
    arrow = art.add(sym("hako.DialArrow", 0, 0, children=[
        put(disc, -48, -48), put(needle, -7, -46), text("▲", -20, -64, 40, 30, 24, "#E03040")]))
    turn = key(art, "hako.DialBtn", 96, 60, "回す")
    # CINDERELLA: five arrows; start position 4 stands at 0 degrees (up).
    xs = [70 + 110 * i for i in range(5)]
    kids = [text("矢印はタップで45°ずつ時計回り", 10, 44, 560, 30, 20)]
    kids += [put(arrow, x, 240, "_output%d" % (i + 1)) for i, x in enumerate(xs)]
    kids += [put(turn, x - 48, 330, "_btn%d" % (i + 1)) for i, x in enumerate(xs)]
    kids += [text("左から %d" % (i + 1), x - 48, 160, 96, 26, 18) for i, x in enumerate(xs)]
    art.box("CINDERELLA", "0時の魔法", "5つの矢印", "帰り道の矢印を合わせよう", kids)
    # SEISAN: five arrows of four positions and five hint buttons.
    dates = ["水族館", "映画", "焼肉", "遊園地", "カフェ"]
    kids = [text("矢印はタップで90°ずつ時計回り", 10, 44, 560, 30, 20)]
    kids += [put(arrow, x, 200, "_output%d" % (i + 1)) for i, x in enumerate(xs)]
    kids += [put(turn, x - 48, 280, "_btn%d" % (i + 1)) for i, x in enumerate(xs)]
    for i, x in enumerate(xs):
        lamp = frames_clip(art, "hako.SEISAN_Hint%d" % (i + 1), 100, 60,
                           ["%d回目" % (i + 1), dates[i]], fill="#606070", lit=[2], size=20)
        kids.append(put(lamp, x - 50, 380, "_output%d" % (i + 6)))
    hint = key(art, "hako.SEISAN_HintBtn", 100, 60, "ヒント", "#F0C8D8")
    kids += [put(hint, x - 50, 460, "_btn%d" % (i + 6)) for i, x in enumerate(xs)]
    art.box("SEISAN", "愛の精算表", "5つの矢印", "精算表の矢印を合わせよう", kids)
    # SURPRISE: three digit dials of four positions over half a turn, seen through windows.
    big = art.add(sym("hako.SURPRISE_Disc", 140, 140, "#FFFFFF", " "))
    wheel_kids = [put(big, -70, -70)]
    for p in range(4):
        bearing = math.radians(180 - 45 * p)  # digit p comes to the top on position p
        cx, cy = math.sin(bearing) * 46, -math.cos(bearing) * 46
        wheel_kids.append(text(str(p), round(cx - 18), round(cy - 18), 36, 36, 30, bold=True))
    wheel = art.add(sym("hako.SURPRISE_Wheel", 0, 0, children=wheel_kids))
    dx = [-150, 0, 150]
    holder = art.add(sym("hako.SURPRISE_Dials", 0, 0, children=[
        put(wheel, x, 0, "_output%d" % (i + 1)) for i, x in enumerate(dx)]))
    pane = art.add(sym("hako.SURPRISE_Pane", 56, 48, "#FFFFFF", " "))
    mask = art.add(sym("hako.SURPRISE_Window", 0, 0, children=[
        put(pane, 290 + x - 28, 300 - 46 - 24) for x in dx]))
    frame = art.add(sym("hako.SURPRISE_Frame", 64, 56, "#402030", " "))
    lamp = frames_clip(art, "hako.SURPRISE_Lamp", 40, 40, ["", "●"], fill="#606070", lit=[2],
                       size=20)
    kids = [text("数字はタップで 0→1→2→3→0", 10, 44, 560, 30, 20)]
    kids += [put(frame, 290 + x - 32, 300 - 46 - 28) for x in dx]
    kids += [put(holder, 290, 300, "_output"), put(mask, 0, 0, "_outputMask")]
    kids += [put(lamp, 290 + x - 20, 380, "_output2_%d" % (i + 1)) for i, x in enumerate(dx)]
    kids += [put(turn, 290 + x - 48, 440, "_btn%d" % (i + 1)) for i, x in enumerate(dx)]
    memo = [text("今日の仕込み", 40, 120, 500, 40, 30, bold=True),
            text("・照明　済", 40, 200, 500, 36, 26, align="left"),
            text("・クラッカー　済", 40, 250, 500, 36, 26, align="left"),
            text("・ケーキ　済", 40, 300, 500, 36, 26, align="left")]
    art.box("SURPRISE", "3、2、1、サプライズ！", "3つの窓", "窓の数字を合図の順にそろえよう", kids,
            "仕込みメモ", "箱の中のメモ", memo)
    return art


# --- reels -----------------------------------------------------------------------------------
REELS = [
    ["ぱっちり二重", "切れ長の目", "つり目", "丸い目", "ほくろのたれ目", "細い目", "三白眼", "大きな瞳"],
    ["高い鼻", "鷲鼻", "小さく丸い鼻", "団子鼻", "すっと細い鼻", "上向きの鼻", "平たい鼻", "とがった鼻"],
    ["小さな口", "薄いくちびる", "への字口", "厚いくちびる", "おちょぼ口", "笑った口", "八重歯の大きな口",
     "すぼめた口"],
]
CELL = 116


def reel_art():
    art = Art()
    # View 1's origin is the window's centre, at (290, 300) of the box.
    strips = []
    for r, names in enumerate(REELS):
        pics = [art.add(sym("hako.FACE_Reel%d_%d" % (r + 1, i), 120, CELL, "#FFF8F0", n))
                for i, n in enumerate(names)]
        # picture i on the window at strip y = 406 - 116 i; one copy past each end for the wrap
        cells = [put(pics[i % 8], 0, -464 + CELL * i) for i in range(-1, 10)]
        strips.append(art.add(sym("hako.FACE_Strip%d" % (r + 1), 0, 0, children=cells)))
    holder = art.add(sym("hako.FACE_Reels", 0, 0, children=[
        put(st, -180 + 120 * i, 0, "_output%d" % (i + 1)) for i, st in enumerate(strips)]))
    window = art.add(sym("hako.FACE_Window", 360, CELL, "#FFFFFF", " "))
    tap = art.add(sym("hako.FACE_Tap", 360, CELL, "#F0E8E0", " "))
    frame = art.add(sym("hako.FACE_Frame", 380, CELL + 20, "#402030", " "))
    marker = art.add(sym("hako.FACE_Col", 120, 40, "#E8D0B0", " "))
    v1 = [text("列をタップすると絵が1つ進む（左から目・鼻・口）", -280, -256, 560, 30, 20),
          put(frame, -190, -CELL // 2 - 10), put(tap, -180, -CELL // 2, "_dummy"),
          put(holder, 0, 0, "_output"), put(window, -180, -CELL // 2, "_outputMask")]
    v1 += [put(marker, -180 + 120 * i, 80, "_btn%d" % (i + 1)) for i in range(3)]
    v1 += [text(t, -180 + 120 * i, 86, 120, 30, 22) for i, t in enumerate(["目", "鼻", "口"])]
    photo_face = art.add(sym("hako.FACE_PhotoFace", 300, 380, "#F8E0F0",
                             "アプリの写真（タップではがす）"))
    photo = art.add(sym("hako.FACE_Photo", 0, 0, children=[put(photo_face, 0, 0, "_dummy")]))
    under = [text("写真のあと", 140, 300, 300, 40, 26), put(photo, 140, 120, "_photoMC")]
    art.box("FACE", "加工なしの顔", "3本のリール", "本当の顔にリールをそろえよう", v1,
            "貼られた写真", "2つめの窓", under, origin=(290, 300))
    return art


# --- tiles -----------------------------------------------------------------------------------
TILES = {  # tag: tiles, pictures, start, columns, tile size, picture names (picture 1 first)
    "ITAZURA": (6, 6, [2, 6, 4, 5, 3, 1], 3, 150,
                ["寝ているサヤにひげ", "鏡を見て驚く", "ペンで追いかける", "公園へ逃げる",
                 "転んで描き返される", "ひげの二人で写真"]),
    "SOKUBAKU": (6, 6, [2, 4, 1, 5, 6, 3], 3, 150,
                 ["目覚まし時計", "玄関のドア", "会社のビル", "お弁当", "夕焼け", "家の明かり"]),
    "ETO": (12, 13, [5, 11, 7, 9, 6, 8, 3, 2, 10, 1, 12, 13], 4, 110,
            ["ねずみ", "うし", "とら", "うさぎ", "たつ", "へび", "うま", "ひつじ", "さる", "とり",
             "いぬ", "いのしし", "（空き）"]),
}


def tile_art():
    art = Art()
    for tag, (n, pics, start, cols, size, names) in TILES.items():
        tile = frames_clip(art, "hako.%s_Tile" % tag, size, size, names, fill="#FFF8E8",
                           size=18 if size < 120 else 20)
        btn = art.add(sym("hako.%s_TileBtn" % tag, size, size, "#E8D8C0", " "))
        sel = art.add(sym("hako.%s_Select" % tag, size, 16, "#E03040", "選択中", border=None))
        rows = (n + cols - 1) // cols
        gap = 10
        x0 = (BOX_W - cols * size - (cols - 1) * gap) / 2
        y0 = 90
        kids = []
        for i in range(n):
            x = x0 + (i % cols) * (size + gap)
            y = y0 + (i // cols) * (size + gap)
            kids.append(put(btn, x, y, "_btn%d" % (i + 1)))
        for i in range(n):
            x = x0 + (i % cols) * (size + gap)
            y = y0 + (i // cols) * (size + gap)
            kids.append(put(tile, x, y, "_output%d" % (i + 1)))
        kids.append(put(sel, x0, y0, "_selectMC"))
        kids.append(text("2枚を続けてタップすると入れ替わる", 10, y0 + rows * (size + gap), 560, 30,
                         20))
        if tag == "ITAZURA":
            art.box(tag, "日曜日のいたずら", "6枚の絵", "絵日記を出来事の順に並べよう", kids,
                    "日記の表紙", "絵日記の表紙",
                    [text("コウヘイの絵日記", 40, 200, 500, 40, 30, bold=True),
                     text("先週の日曜日", 40, 260, 500, 36, 24)])
        elif tag == "SOKUBAKU":
            art.box(tag, "1日6回の報告", "6枚の写真", "報告写真を1日の順に並べよう", kids)
        else:
            art.box(tag, "年男のサバ読み", "12枚のピース", "十二支の順に並べよう（うさぎはドラッグ）",
                    kids)
    return art


# --- the sliding block -------------------------------------------------------------------------
PIECES = [  # clip, name, cells relative to the anchor (column, row)
    ("_output1", "彼", [(0, 0), (0, 1)], "#F08080"),
    ("_output2", "ユキ", [(0, 0), (0, 1)], "#80B0F0"),
    ("_output3", "アヤ", [(0, 0), (1, 0)], "#A0E0A0"),
    ("_output4", "リカ", [(0, 0), (1, 0), (0, 1), (1, 1)], "#E0C080"),
    ("_output5", "ナナ", [(0, 0), (0, 1), (1, 1), (0, 2)], "#D0A0E0"),
]
PW, PH = 93, 92


def slide_art():
    art = Art()
    frame = art.add(sym("hako.IZON_Frame", 4 * PW + 20, 5 * PH + 20, "#402030", " "))
    goal = art.add(sym("hako.IZON_Goal", PW, 2 * PH, "#FFE8A0", "ゴール", border=None))
    # The touch area under the pieces covers the field; the goal is drawn on it.
    board = art.add(sym("hako.IZON_Board", 4 * PW, 5 * PH, "#F8F0E8", " ",
                        children=[put(goal, 3 * PW, 3 * PH)]))
    kids = [put(board, 0, 0, "_input")]
    for name, who, cells, fill in PIECES:
        cell = art.add(sym("hako.IZON_%s" % name.strip("_"), PW - 4, PH - 4, fill, " "))
        parts = [put(cell, c * PW + 2, r * PH + 2) for c, r in cells]
        parts.append(text(who, 2, PH / 2 - 16, PW - 4, 32, 26, bold=True))
        kids.append(put(art.add(sym("hako.IZON_Piece%s" % name[-1], 0, 0, children=parts)), 0, 0,
                        name))
    puzzle = art.add(sym("hako.IZON_Puzzle", 0, 0, children=kids))
    v1 = [put(frame, 104 - 10, 110 - 10), put(puzzle, 104, 110, "_slidePuzzleMC"),
          text("コマを指でなぞって動かし、彼を右下のゴールへ", 10, 50, 560, 30, 20)]
    art.box("IZON", "彼がいないとダメなの", "スライドパズル", "彼を右下へ", v1)
    return art


# --- the one stroke ----------------------------------------------------------------------------
SEATS = ["自分の席", "モモ", "サエ", "ジロウ部長", "ケン", "リオ", "ユウキ", "新郎新婦", "カナメ", "ハナ",
         "ミツル", "エリ"]


def stroke_art():
    art = Art()
    dot = art.add(sym("hako.SHOKAI_Dot", 0, 0, children=[
        put(art.add(sym("hako.SHOKAI_DotFace", 90, 90, "#FFFFFF", " ")), -45, -45)]))
    lamp = art.add(sym("hako.SHOKAI_Lamp", 0, 0, children=[
        put(art.add(sym("hako.SHOKAI_LampFace", 60, 60, "#FF0DB5", " ", border=None)), -30,
            -30)]))
    lines = art.add(sym("hako.SHOKAI_Lines", 0, 0))
    kids = [put(lines, 0, 0, "_lineAreaDummy")]
    for n in range(12):
        x, y = 150 + 140 * (n % 3), 130 + 125 * (n // 3)
        kids.append(put(dot, x, y, "_btn%d" % (n + 1)))
        kids.append(put(lamp, x, y, "_output%d" % (n + 1)))
        kids.append(text(SEATS[n], x - 70, y + 48, 140, 26, 18))
    kids.append(text("左上から指を離さずに、となりの席へつなごう", 10, 44, 560, 30, 20))
    # The view is its own touch area: a press anywhere on it is taken.
    art.box("SHOKAI", "いとこのアヤノです", "12の点", "あいさつの順に一筆書き", kids)
    return art


# --- press sequences ---------------------------------------------------------------------------
def grid(n, cols, w, h, gap, y0):
    x0 = (BOX_W - cols * w - (cols - 1) * gap) / 2
    return [(x0 + (i % cols) * (w + gap), y0 + (i // cols) * (h + gap)) for i in range(n)]


def lamp_art(art, name, w, h, caption=" "):
    return art.add(sym(name, w, h, "#FFE060", caption, border=None))


def press_art():
    art = Art()
    # DELICACY: a phone pad; _btn1.._btn9 are 1..9, _btn10 *, _btn11 0, _btn12 #.
    labels = [str(i) for i in range(1, 10)] + ["＊", "0", "＃"]
    pos = grid(12, 3, 120, 80, 14, 150)
    kids = [put(key(art, "hako.DELICACY_Key%d" % (i + 1), 120, 80, labels[i]), x, y,
                "_btn%d" % (i + 1)) for i, (x, y) in enumerate(pos)]
    kids.append(put(lamp_art(art, "hako.DELICACY_Lamp", 120, 80, "ピッ"), pos[0][0], pos[0][1],
                    "_output1", visible=False))
    counter = frames_clip(art, "hako.DELICACY_Count", 300, 50,
                          ["入力：" + "●" * i + "○" * (8 - i) for i in range(9)] + ["やり直し"],
                          fill="#FFFFFF", size=24)
    kids.append(put(counter, 140, 80, "_output2", visible=False))
    invite = [text("誕生日会の招待状", 40, 140, 500, 40, 30, bold=True),
              text("ゴロウ（29歳）のお誕生日を祝う会", 40, 220, 500, 36, 24),
              text("ぜひお越しください", 40, 270, 500, 36, 24)]
    art.box("DELICACY", "言わなくていいこと", "電話のボタン", "言った数字を順に8回押そう", kids,
            "招待状", "箱の中の招待状", invite)
    # LOVE_LETTER: the two keys are their own lamps (frame 2 lit), tapped on their _dummy.
    kids = []
    for i, (name, cap) in enumerate([("_btnUp", "▲ 山折り"), ("_btnDown", "▼ 谷折り")]):
        face = key(art, "hako.LOVE_LETTER_Face%d" % (i + 1), 200, 160, cap)
        glow = art.add(sym("hako.LOVE_LETTER_Glow%d" % (i + 1), 200, 40, "#FFE060", "点灯",
                           border=None))
        k = art.add(sym("hako.LOVE_LETTER_Key%d" % (i + 1), 200, 200, "#606070", " ", frames=2,
                        scripts={1: ["stop"]},
                        children=[put(glow, 0, 0, frames=[2, 2]), put(face, 0, 40, "_dummy")]))
        kids.append(put(k, 70 + 240 * i, 200, name))
    art.box("LOVE_LETTER", "初恋の手紙", "折り目のボタン", "手紙を開く順に5回押そう", kids)
    # RABBIT and STALKER: a lamp over each key.
    cushions = ["白", "ピンク", "水色", "黄色"]
    notes = ["ド", "レ", "ミ", "ファ"]
    for tag, title, caps, what, hint in [
            ("RABBIT", "さみしいうさぎ", ["クッション%d" % (i + 1) for i in range(4)], "モチが跳ぶ順に5回押そう",
             True),
            ("STALKER", "窓ぎわの席", notes, "鼻歌の順に8回押そう", False)]:
        pos = grid(4, 4, 120, 160, 12, 240)
        kids = []
        for i, (x, y) in enumerate(pos):
            cap = caps[i] if tag == "STALKER" else cushions[i]
            kids.append(put(key(art, "hako.%s_Key%d" % (tag, i + 1), 120, 160, cap,
                                "#FFFFFF" if tag == "STALKER" else "#F0E0F0"), x, y,
                            "_btn%d" % (i + 1)))
        for i, (x, y) in enumerate(pos):
            kids.append(put(lamp_art(art, "hako.%s_Lamp%d" % (tag, i + 1), 120, 30, "●"), x, y - 40,
                            "_output%d" % (i + 1), visible=False))
        if hint:
            hop = art.add(sym("hako.RABBIT_HintHop", 60, 40, "#FFFFFF", "モチ", border=INK))
            hint_kids = [put(hop, pos[i][0] + 30, 130, frames=[f, f + 7]) for f, i in
                         [(2, 1), (10, 3)]]
            hint_kids.append(text("モチのお手本（少しだけ）", 0, 100, 580, 24, 18, frames=[1, 24]))
            kids.append(put(art.add(sym("hako.RABBIT_Hint", 0, 0, frames=24,
                                        scripts={24: ["stop"]}, children=hint_kids)), 0, 0,
                            "_hintMC"))
        art.box(tag, title, "4つのボタン", what, kids)
    # MOTETEKU: six steps; a pressed key gives way to its lamp.
    steps = ["さりげなく荷物を持つ", "名前で呼ぶ", "弱いところを見せる", "笑顔であいさつ", "メッセージは短く",
             "壁ドン"]
    pos = grid(6, 2, 240, 80, 14, 250)
    kids = [put(key(art, "hako.MOTETEKU_Key%d" % (i + 1), 240, 80, s), x, y, "_btn%d" % (i + 1))
            for i, ((x, y), s) in enumerate(zip(pos, steps))]
    kids += [put(lamp_art(art, "hako.MOTETEKU_Lamp%d" % (i + 1), 240, 80, "✓ " + s), x, y,
                 "_output%d" % (i + 1), visible=False)
             for i, ((x, y), s) in enumerate(zip(pos, steps))]
    kids.append(put(frames_clip(art, "hako.MOTETEKU_Count", 300, 44,
                                ["%d / 5" % i for i in range(6)] + ["まちがい！"], size=24), 140,
                    190, "_countMC", visible=False))
    kids.append(put(frames_clip(art, "hako.MOTETEKU_Question", 520, 60,
                                ["ステップ%dは？" % (i + 1) for i in range(5)] + ["虎の巻、完成！"],
                                fill="#FFF8E0", size=28), 30, 110, "_questionMC"))
    art.box("MOTETEKU", "恋の虎の巻", "虎の巻", "虎の巻のステップを順に押そう", kids)
    # LYRIC: a ten-key pad, _btn0.._btn9 for 0..9, each with its lamp.
    pos = grid(10, 5, 96, 96, 10, 220)
    kids = [put(key(art, "hako.LYRIC_Key%d" % i, 96, 96, str(i)), x, y, "_btn%d" % i)
            for i, (x, y) in enumerate(pos)]
    kids += [put(lamp_art(art, "hako.LYRIC_Lamp%d" % i, 96, 24, "●"), x, y - 28, "_output%d" % i,
                 visible=False) for i, (x, y) in enumerate(pos)]
    art.box("LYRIC", "十月の駅", "数字のボタン", "4ケタの数字を入れよう（同じボタンは1回）", kids)
    return art


# --- meter and hold ----------------------------------------------------------------------------
def meter_art():
    art = Art()
    # View 1's origin is at (290, 220) of the box, so that the meter's frame f has its cell's
    # centre at x = -206 + (f - 1) x 46, where the marker stands for a target of f.
    cell = art.add(sym("hako.ANIME_Cell", 46, 60, "#FFFFFF", " "))
    lit = art.add(sym("hako.ANIME_CellLit", 46, 60, "#40C060", "■", border=None))
    meter_kids = [put(cell, 46 * i, 0) for i in range(10)]
    meter_kids += [put(lit, 46 * (f - 1), 0, frames=[f, f]) for f in range(1, 11)]
    meter_kids += [text(str(i + 1), 46 * i, 62, 46, 24, 18) for i in range(10)]
    meter = art.add(sym("hako.ANIME_Meter", 460, 60, frames=10, scripts={1: ["stop"]},
                        children=meter_kids))
    arrow = art.add(sym("hako.ANIME_Arrow", 0, 0, children=[
        put(art.add(sym("hako.ANIME_ArrowFace", 40, 30, "#E03040", "▼", border=None)), -20, 0)]))
    level = frames_clip(art, "hako.ANIME_Level", 200, 40, ["1回目", "2回目", "クリア"], size=24)
    result = art.add(sym("hako.ANIME_Result", 400, 80, "#FFFFFF", " ", frames=30,
                         labels={1: "IDLE", 2: "WIN_START", 10: "WIN_END", 11: "LOSE_START",
                                 19: "LOSE_END", 20: "ALL_CLEAR_START", 30: "ALL_CLEAR_END"},
                         scripts={1: ["stop"], 10: ["stop"], 19: ["stop"], 30: ["stop"]},
                         children=[text("ストップ成功！", 0, 20, 400, 40, 30, bold=True, frames=[2, 10]),
                                   text("ざんねん……", 0, 20, 400, 40, 30, bold=True, frames=[11, 19]),
                                   text("オールクリア！", 0, 20, 400, 40, 30, bold=True,
                                        frames=[20, 30])]))
    start = key(art, "hako.ANIME_Start", 180, 90, "スタート")
    stop = key(art, "hako.ANIME_Stop", 180, 90, "ストップ（はめる所）", "#D0D0D0")
    mask = art.add(sym("hako.ANIME_StartMask", 180, 90, "#808080", "動いています", border=None))
    stop_pic = art.add(sym("hako.ANIME_StopPic", 180, 90, "#FFC0A0", "‖ 一時停止", border=INK))
    kids = [put(level, -100, -160, "_levelMC"), put(meter, -230, -30, "_output1"),
            put(arrow, -206 + 3 * 46, -66, "_arrowMC"),
            put(start, -210, 160, "_btn1"), put(mask, -210, 160, "_startMaskMC", visible=False),
            put(stop, 30, 160, "_btn2"), put(stop_pic, 30, 160, "_stopBtnMC", visible=False),
            put(result, -200, 80, "_youWinMC", visible=False)]
    art.box("ANIME", "名場面で一時停止", "メーター", "矢印の所でストップ（2回）", kids,
            origin=(290, 220))
    # GAKUWARI: the gauge drains while the key is held; frames after the shown one refill it.
    gauge = frames_clip(art, "hako.GAKUWARI_Gauge", 460, 60,
                        ["空っぽ！"] + ["■" * i + "□" * (9 - i) for i in range(1, 10)] + ["満タン"],
                        size=30, scripts={11: ["stop"]})
    kids = [put(gauge, 60, 180, "_output1"),
            put(key(art, "hako.GAKUWARI_Key", 240, 140, "押しっぱなし"), 170, 320, "_btn1")]
    art.box("GAKUWARI", "26歳の学割", "ねばりメーター", "空っぽになるまで押し続けよう", kids)
    return art


# --- card pairs and bars ---------------------------------------------------------------------
CARS = ["赤いスポーツカー", "青いバス", "黄色いタクシー", "緑のトラック", "白いパトカー", "黒いワゴン",
        "消防車", "古いセダン"]


def board_art():
    art = Art()
    back = art.add(sym("hako.MINICAR_Back", 120, 110, "#405080", "？"))
    pos = grid(16, 4, 120, 110, 10, 80)
    kids = [put(back, x, y) for x, y in pos]
    kids += [put(art.add(sym("hako.MINICAR_Card%d" % (i + 1), 120, 110, "#FFFFFF", CARS[i % 8])),
                 x, y, "_output%d" % (i + 1)) for i, (x, y) in enumerate(pos)]
    art.box("MINICAR", "2台ずつのミニカー", "16枚のカード", "同じ車を2枚ずつめくろう", kids)
    # SNOW: the bar group's origin is the middle of its four 89-wide columns.
    colours = [("_red", "#E03040", "赤"), ("_pink", "#F080C0", "ピンク"), ("_yellow", "#F0D020", "黄"),
               ("_purple", "#9050C0", "紫")]
    bars = [put(art.add(sym("hako.SNOW_Bar%d" % i, 80, 300, c, cap)), -178 + 89 * i + 4, 0, name)
            for i, (name, c, cap) in enumerate(colours)]
    group = art.add(sym("hako.SNOW_Bars", 0, 0, children=bars))
    window = art.add(sym("hako.SNOW_Window", 356, 300, "#FFFFFF", " "))
    tap = art.add(sym("hako.SNOW_Tap", 356, 300, "#E8F0F8", " "))
    # The tap area lies over the bars, invisible.
    kids = [put(group, 290, 160, "_bar"), put(window, 290 - 178, 160, "_inputMask"),
            put(tap, 290 - 178, 160, "_dummy", alpha=0),
            text("列をタップするとバーが1段ずつ上下する", 10, 480, 560, 30, 20)]
    photo = [text("ゲレンデの写真", 40, 110, 500, 40, 30, bold=True),
             text("左から ピンク（2番目に高い）・黄（いちばん低い）", 20, 190, 540, 36, 22),
             text("赤（いちばん高い）・紫（3番目）", 20, 240, 540, 36, 22)]
    art.box("SNOW", "ゲレンデのピンク", "4本のバー", "4人の背の高さにそろえよう", kids,
            "写真", "もうひとつの窓", photo)
    return art


# --- item keys ---------------------------------------------------------------------------------
def key_art():
    art = Art()
    hole = art.add(sym("hako.AIKAGI_Hole", 200, 200, "#404040", "鍵穴（ここへドラッグ）"))
    art.box("AIKAGI", "ナゾの合鍵", "鍵穴", "鍵を鍵穴へドラッグしよう", [put(hole, 190, 200, "_dummy")])
    hole = art.add(sym("hako.XMAS_Hole", 200, 200, "#404040", "鍵穴（ここへドラッグ）"))
    key_in = art.add(sym("hako.XMAS_KeyIn", 200, 60, "#F0C040", "サンタの鍵がささった", border=None))
    art.box("XMAS", "聖夜のドタキャン", "鍵穴", "サンタの鍵を鍵穴へ",
            [put(hole, 190, 200, "_dummy"), put(key_in, 190, 420, frames=[2, 2])],
            view1_frames=2, view1_scripts={1: ["stop"]})
    return art


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "assets", "art", "hako")
    os.makedirs(out, exist_ok=True)
    for name, make in [("dial", dial_art), ("reel", reel_art), ("tile_swap", tile_art),
                       ("sliding_block", slide_art), ("one_stroke", stroke_art),
                       ("press_sequence", press_art), ("meter_hold", meter_art),
                       ("card_bar", board_art), ("item_key", key_art)]:
        make().write(os.path.join(out, name + ".json"))


if __name__ == "__main__":
    main()
