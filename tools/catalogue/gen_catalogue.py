#!/usr/bin/env python3
"""Generates the seed of the reference app service: a public library's catalogue.

Writes into --out: books.jsonl (one book with its holdings per line), classes.json (the
top-level classes of the Chinese Library Classification), places.json (categories and
places of the sample building), notices.json, manual.json, covers/*.png and icons/*.png.

Shelf codes come from data/map/shelf-codes.txt (a full shelf code, its floor and the road
node it resolves to on each line) and places from data/map/places.json, so every seeded holding
can be routed to. The output depends only on the arguments (fixed random seed).

    tools/catalogue/gen_catalogue.py                      # the committed seed, data/catalogue
    tools/catalogue/gen_catalogue.py --books 100000 --out /tmp/big   # a large catalogue
"""

import argparse
import json
import os
import random
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LIBRARY = "澜舟图书馆"

# Top-level classes of the Chinese Library Classification (L, M, W and Y are not used).
CLASSES = {
    "A": "马克思主义、列宁主义、毛泽东思想、邓小平理论",
    "B": "哲学、宗教",
    "C": "社会科学总论",
    "D": "政治、法律",
    "E": "军事",
    "F": "经济",
    "G": "文化、科学、教育、体育",
    "H": "语言、文字",
    "I": "文学",
    "J": "艺术",
    "K": "历史、地理",
    "N": "自然科学总论",
    "O": "数理科学和化学",
    "P": "天文学、地球科学",
    "Q": "生物科学",
    "R": "医药、卫生",
    "S": "农业科学",
    "T": "工业技术",
    "U": "交通运输",
    "V": "航空、航天",
    "X": "环境科学、安全科学",
    "Z": "综合性图书",
}

# Per class: (classification numbers, subject, topics for titles). Literature has its own titles.
SUBJECTS = {
    "A": (["A81", "A84", "A122", "A49"], "马克思主义理论", ["马克思主义基本原理", "唯物史观", "资本论", "共产党宣言", "实践论与矛盾论"]),
    "B": (["B22", "B26", "B5", "B84", "B821", "B94"], "哲学", ["中国哲学", "先秦诸子", "西方哲学", "心理学", "人生哲学", "逻辑学", "伦理学", "禅宗", "美学"]),
    "C": (["C91", "C93", "C8", "C912"], "社会科学", ["社会学", "管理学", "统计学", "社会调查方法", "人口学", "公共管理"]),
    "D": (["D61", "D92", "D81", "D923", "D924"], "政治法律", ["民法典", "刑法学", "宪法学", "国际关系", "行政法", "法理学", "知识产权法"]),
    "E": (["E2", "E8", "E9", "E19"], "军事", ["孙子兵法", "军事战略", "世界战争史", "兵器", "国防教育"]),
    "F": (["F12", "F27", "F830", "F49", "F713", "F032"], "经济", ["宏观经济学", "微观经济学", "企业管理", "金融学", "市场营销", "投资理财", "数字经济", "中国经济史"]),
    "G": (["G25", "G40", "G62", "G8", "G21", "G122"], "文化教育", ["图书馆学", "教育心理学", "家庭教育", "阅读推广", "体育训练", "新闻传播", "文化遗产", "儿童阅读"]),
    "H": (["H1", "H31", "H36", "H059", "H12"], "语言文字", ["现代汉语", "古代汉语", "英语语法", "日语入门", "翻译理论", "汉字源流", "英语口语"]),
    "J": (["J2", "J6", "J9", "J5", "J4"], "艺术", ["中国绘画史", "书法", "音乐欣赏", "电影艺术", "摄影", "设计基础", "西方美术史", "戏曲"]),
    "K": (["K2", "K82", "K92", "K5", "K87", "K29"], "历史地理", ["中国通史", "明朝", "宋代", "人物传记", "中国地理", "欧洲史", "考古", "长江文明", "荆楚文化", "丝绸之路"]),
    "N": (["N09", "N49", "N1"], "自然科学", ["科学史", "科普", "科学方法论", "自然探索"]),
    "O": (["O1", "O13", "O4", "O6", "O21"], "数理化", ["高等数学", "线性代数", "概率论", "物理学", "量子力学", "有机化学", "微积分", "数论"]),
    "P": (["P1", "P5", "P4", "P7", "P9"], "地球科学", ["天文学", "宇宙", "地质学", "气象学", "海洋", "自然地理"]),
    "Q": (["Q1", "Q5", "Q95", "Q94", "Q34"], "生物", ["生物学", "遗传学", "动物", "植物", "进化论", "生态学", "微生物"]),
    "R": (["R2", "R5", "R15", "R17", "R72"], "医药卫生", ["中医", "内科学", "营养学", "养生", "儿童保健", "心理健康", "急救"]),
    "S": (["S6", "S8", "S1", "S9"], "农业", ["园艺", "畜牧", "土壤", "果树栽培", "渔业", "农业技术"]),
    "T": (["TP3", "TP18", "TP312", "TN", "TU", "TS97", "TM", "TH"], "工业技术", ["计算机网络", "人工智能", "Python编程", "数据结构", "算法", "电子技术", "建筑设计", "家常菜", "电工", "机器人", "数据库", "操作系统", "机器学习"]),
    "U": (["U4", "U2", "U6", "U46"], "交通运输", ["公路工程", "铁路", "桥梁", "汽车", "航运"]),
    "V": (["V4", "V2", "V1"], "航空航天", ["航天", "飞行器", "航空史", "火箭"]),
    "X": (["X5", "X9", "X2", "X3"], "环境安全", ["环境保护", "安全工程", "气候变化", "垃圾分类", "生态文明"]),
    "Z": (["Z2", "Z3", "Z8", "Z1"], "综合", ["百科全书", "辞典", "年鉴", "丛书", "图书目录"]),
}
LITERATURE = (["I247.5", "I222", "I266", "I207", "I561", "I712", "I313", "I287", "I246"], "文学", [])

TITLE_SUFFIX = ["导论", "概论", "研究", "教程", "简史", "十讲", "入门", "原理", "手册", "通论", "精讲", "实践",
                "新编", "史话", "讲义", "基础", "与生活", "百问", "名家谈", "（第2版）", "（第3版）"]
TITLE_PREFIX = ["", "", "", "", "图解", "新编", "中国", "现代", "大众", "走进", "趣味", "漫话", "实用"]
POEM_CHARS = "江河湖海山川风雨雪月花草春秋夜晨光影城乡故园远方长短歌声梦时间岁月星辰灯火云水桥巷青红白鸟"
LIT_PATTERNS = ["{a}{b}", "{a}的{b}", "{a}{b}集", "{a}{b}记", "{a}与{b}", "{a}{b}往事", "在{a}{b}",
                "{a}{b}之歌", "{a}{b}故事", "{a}{b}诗选", "{a}{b}散文"]
SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
GIVEN = "建国明华伟芳娜敏静丽强磊军洋勇艳杰涛超秀英霞平刚桂兰红玉宇浩然子轩梓涵一诺欣怡思远文博晓东海燕春雨天佑志远立新嘉怡雅琪"
ENGLISH_AUTHORS = ["John Smith", "Mary Johnson", "David Brown", "Sarah Miller", "Michael Davis", "Emily Wilson",
                   "James Taylor", "Laura Anderson", "Robert Thomas", "Anna Moore", "Peter Clark", "Grace Lewis"]
ENGLISH_WORDS = ["Introduction to", "Principles of", "A History of", "Understanding", "The Art of",
                 "Foundations of", "Essays on", "Practical", "Modern", "The Story of"]
ENGLISH_TOPICS = {
    "B": ["Philosophy", "Ethics", "Logic", "Psychology"], "F": ["Economics", "Finance", "Management"],
    "H": ["English Grammar", "Linguistics", "Translation"], "I": ["the Novel", "Poetry", "Short Stories"],
    "K": ["China", "Europe", "the Silk Road", "World History"], "O": ["Calculus", "Physics", "Chemistry"],
    "T": ["Algorithms", "Computer Networks", "Machine Learning", "Databases", "Python"],
    "Q": ["Biology", "Genetics", "Ecology"], "J": ["Music", "Painting", "Film"],
}
PUBLISHERS_CN = ["人民文学出版社", "商务印书馆", "中华书局", "科学出版社", "机械工业出版社", "清华大学出版社",
                 "高等教育出版社", "上海译文出版社", "长江文艺出版社", "湖北人民出版社", "崇文书局",
                 "北京大学出版社", "人民邮电出版社", "三联书店", "译林出版社", "中信出版社", "湖北教育出版社",
                 "华中科技大学出版社", "武汉大学出版社", "电子工业出版社", "人民出版社", "法律出版社"]
PUBLISHERS_EN = ["Springer", "O'Reilly Media", "Penguin Books", "Oxford University Press",
                 "Cambridge University Press", "Wiley", "MIT Press"]
COVER_COUNT = 36

# Region prefixes of shelf codes and their region texts (the app shows the same texts).
REGIONS = [("STET", "生态儿童馆", 4), ("3F1Q", "3F1区", 4), ("4F4Q", "4F4区", 4), ("3F2Q", "3F2区", 4),
           ("3F3Q", "3F3区", 4), ("3F4Q", "3F4区", 4), ("3F5Q", "3F5区", 4), ("QCZ", "晴川主题馆", 4),
           ("SKGJ", "社会科学工具书", 4), ("YLQ", "阅览区", 4), ("ZKGJ", "自然科学工具书", 4),
           ("2FE", "总馆2F东", 3), ("2FW", "总馆2F西", 3), ("2FS", "总馆2F南", 3), ("3FE", "总馆3F东", 3),
           ("3FW", "总馆3F西", 3), ("3FS", "总馆3F南", 3)]


def position_text(digits):
    """Row/side/column/layer text of a shelf code's digit part."""
    def num(text):
        return str(int(text)) if text.isdigit() else text
    n = len(digits)
    if n == 4:
        return f"{num(digits[0:2])}列{num(digits[2:4])}层"
    if n == 6:
        return f"{num(digits[2:4])}列{num(digits[4:6])}层"
    if n == 7:
        return f"{num(digits[0:2])}排{digits[2]}面{num(digits[3:5])}列{num(digits[5:7])}层"
    if n == 8:
        return f"{num(digits[0:2])}排{num(digits[2:4])}列{num(digits[4:6])}层"
    if n == 9:
        return f"{num(digits[0:2])}排{digits[2]}面{num(digits[3:5])}列{num(digits[5:7])}层"
    return ""


def region_of(code):
    for prefix, text, drop in REGIONS:
        if code.startswith(prefix):
            return text, code[drop:]
    return "", code


def read_shelf_codes(path):
    """Shelf codes by region prefix; each line holds a full code, its floor and its road node."""
    codes = {}
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, start=1):
            fields = line.split()
            if not fields:
                continue
            code = fields[0]
            region, digits = region_of(code)
            if not region or not position_text(digits):
                sys.exit(f"{path}:{number}: shelf code {code!r} has no known region or position")
            prefix = next(p for p, _, _ in REGIONS if code.startswith(p))
            codes.setdefault(prefix, []).append(code)
    if not codes:
        sys.exit(f"{path}: no shelf codes")
    return codes


# Where each class stands in the sample building (region prefixes of its shelves).
CLASS_SHELVES = {"A": ["SKGJ", "3F1Q"], "B": ["3F1Q"], "C": ["3F2Q"], "D": ["3F3Q"], "E": ["3F3Q"],
                 "F": ["3F4Q"], "G": ["3F5Q"], "H": ["3F5Q"], "I": ["2FE", "QCZ"], "J": ["2FW"], "K": ["2FW", "QCZ"],
                 "N": ["3FS", "ZKGJ"], "O": ["3FS"], "P": ["3FS"], "Q": ["3FS"], "R": ["3FE"], "S": ["3FS"],
                 "T": ["3FW"], "U": ["3FW"], "V": ["3FW"], "X": ["3FS"], "Z": ["SKGJ", "ZKGJ", "2FS"]}
# Second copies go to the general reading area or the children's library.
EXTRA_SHELVES = ["YLQ", "STET"]


def pick_shelf(rng, codes, prefixes):
    usable = [p for p in prefixes if p in codes] or sorted(codes)
    return rng.choice(codes[rng.choice(usable)])


def floor_label(value):
    text = str(value).strip()
    return text if text.upper().endswith("F") else f"{text}F"


def area_type(value):
    text = str(value).upper()
    return "SERVICE_AREA" if "SERVICE" in text else "FEATURES_AREA"


def read_places(path):
    with open(path, encoding="utf-8") as source:
        places = json.load(source)
    if isinstance(places, dict):
        places = places.get("places", [])
    result = []
    for item in places:
        result.append({"regionUid": str(item["regionId"]), "name": item["name"],
                       "floor": floor_label(item["floor"]), "type": area_type(item.get("type", "")),
                       "category": item.get("category", "")})
    if not result:
        sys.exit(f"{path}: no places")
    return result


def isbn13(rng, used):
    while True:
        body = "9787" + "".join(str(rng.randrange(10)) for _ in range(8))
        total = sum(int(d) * (1 if i % 2 == 0 else 3) for i, d in enumerate(body))
        isbn = body + str((10 - total % 10) % 10)
        if isbn not in used:
            used.add(isbn)
            return isbn


def chinese_name(rng):
    given = "".join(rng.choice(GIVEN) for _ in range(rng.choice([1, 2, 2])))
    return rng.choice(SURNAMES) + given


def make_title(rng, letter, english):
    if english:
        topics = ENGLISH_TOPICS.get(letter, ["Knowledge", "Libraries", "Reading"])
        return f"{rng.choice(ENGLISH_WORDS)} {rng.choice(topics)}"
    if letter == "I":
        a = "".join(rng.choice(POEM_CHARS) for _ in range(rng.choice([1, 2, 2])))
        b = "".join(rng.choice(POEM_CHARS) for _ in range(rng.choice([1, 2])))
        return rng.choice(LIT_PATTERNS).format(a=a, b=b)
    topic = rng.choice(SUBJECTS[letter][2])
    return rng.choice(TITLE_PREFIX) + topic + rng.choice(TITLE_SUFFIX)


def make_book(rng, recno, letter, codes, used_isbn):
    english = rng.random() < 0.12
    classnos, subject, _ = LITERATURE if letter == "I" else SUBJECTS[letter]
    classno = rng.choice(classnos)
    title = make_title(rng, letter, english)
    if english:
        author = f"{rng.choice(ENGLISH_AUTHORS)} 著"
        publisher = rng.choice(PUBLISHERS_EN)
    else:
        roll = rng.random()
        if roll < 0.7:
            author = f"{chinese_name(rng)} 著"
        elif roll < 0.85:
            author = f"{chinese_name(rng)}, {chinese_name(rng)} 编著"
        else:
            author = f"(美) {rng.choice(ENGLISH_AUTHORS)} 著 ; {chinese_name(rng)} 译"
        publisher = rng.choice(PUBLISHERS_CN)
    year = rng.randrange(1985, 2025)
    roll = rng.random()
    if roll < 0.08:
        cover = ""
    elif roll < 0.14:
        cover = f"/covers/legacy/{recno}.gif"
    else:
        cover = f"/covers/cover{rng.randrange(COVER_COUNT):02d}.png"
    callno = f"{classno}/{rng.randrange(1, 999)}"
    holdings = []
    for copy in range(rng.choice([1, 1, 1, 2, 2, 3])):
        code = pick_shelf(rng, codes, CLASS_SHELVES[letter] if copy == 0 else EXTRA_SHELVES)
        region, digits = region_of(code)
        count = rng.randrange(1, 6)
        holdings.append({"state": 1, "callno": callno, "curlocalName": region or LIBRARY,
                         "shelfnoName": region + position_text(digits), "curlibName": LIBRARY, "volnum": 0,
                         "shelfno": code, "bookCount": count, "navigateStatus": 1,
                         "libCount": rng.randrange(0, count + 1)})
    if rng.random() < 0.05:
        # A copy kept in the closed stacks: it has no shelf on the map and cannot be navigated to.
        holdings.append({"state": 1, "callno": callno, "curlocalName": "保存本书库", "shelfnoName": "闭架书库",
                         "curlibName": LIBRARY, "volnum": 0, "shelfno": "", "bookCount": 1,
                         "navigateStatus": 0, "libCount": 1})
    chapters = "；".join(f"第{n}章 {t}" for n, t in zip("一二三四五",
                        rng.sample(["概述", "历史与现状", "基本方法", "案例分析", "问题与思考", "延伸阅读", "实践指南"], 4)))
    summary = (f"《{title}》由{publisher}于{year}年出版，属{subject}类图书。本书内容翔实，"
               f"{rng.choice(['深入浅出', '条理清晰', '图文并茂', '资料丰富'])}，"
               f"适合{rng.choice(['普通读者', '大学生', '青少年', '专业人员', '教师'])}阅读。")
    return {"bookrecno": recno, "title": title, "author": author, "classno": classno,
            "isbn": isbn13(rng, used_isbn), "page": rng.randrange(80, 800), "price": rng.randrange(15, 160),
            "publisher": publisher, "pubdate": str(year), "subject": subject,
            "booktype": "外文图书" if english else "中文图书", "bookCover": cover, "catalog": chapters,
            "summary": summary, "previewContent": "", "holdings": holdings}


SERVICE_GROUPS = [("服务台", ["服务台", "咨询", "总台"]), ("卫生间", ["卫生间", "洗手间", "厕所"]),
                  ("电梯", ["电梯"]), ("楼梯", ["楼梯"]), ("自助借还", ["自助", "借还"]),
                  ("饮水处", ["饮水", "开水"]), ("存包处", ["存包", "寄存"]), ("打印复印", ["打印", "复印"])]
FEATURE_GROUPS = [("图书借阅", ["借阅", "书库", "图书"]), ("阅览区", ["阅览", "报刊", "期刊"]),
                  ("自习区", ["自习", "研修"]), ("少儿天地", ["少儿", "儿童", "亲子"]),
                  ("展览与活动", ["展", "报告厅", "活动"]), ("数字资源", ["电子", "数字", "多媒体"])]


def build_places(places):
    categories = []
    by_name = {}

    def category_for(place):
        groups = SERVICE_GROUPS if place["type"] == "SERVICE_AREA" else FEATURE_GROUPS
        name = place["category"] or next((g for g, words in groups if any(w in place["name"] for w in words)),
                                         "其他服务" if place["type"] == "SERVICE_AREA" else "其他功能区")
        key = (place["type"], name)
        if key not in by_name:
            number = len(categories) + 1
            by_name[key] = {"id": number, "name": name, "type": place["type"],
                            "icon": f"/icons/category{number:02d}.png", "img": f"/icons/category{number:02d}.png",
                            "regionUid": "", "floor": "", "introduction": f"{LIBRARY}{name}，详见各楼层位置。",
                            "status": "ENABLE"}
            categories.append(by_name[key])
        return by_name[key]

    result = []
    for number, place in enumerate(places, start=1):
        category = category_for(place)
        intro = (f"{place['name']}位于{LIBRARY}{place['floor']}，开放时间 9:00-21:00。"
                 if place["type"] == "FEATURES_AREA" else f"{place['name']}（{place['floor']}），为读者提供便利服务。")
        result.append({"id": number, "regionUid": place["regionUid"], "name": place["name"],
                       "floor": place["floor"], "type": place["type"], "introduction": intro,
                       "img": f"/icons/category{category['id']:02d}.png", "status": "ENABLE",
                       "categoryId": category["id"]})
    return {"categories": categories, "places": result}


NOTICES = [
    ("2026-09-01 09:00:00", "本馆开放时间调整：自9月1日起，周一至周日 9:00-21:00 开放，法定节假日另行通知。"),
    ("2026-09-15 10:30:00", "三楼自习区座位已更新为预约制，请在服务台或自助机上预约座位，每次最长4小时。"),
    ("2026-10-01 08:00:00", "国庆假期期间（10月1日至7日）开放时间为 9:00-17:00，还书箱正常使用。"),
    ("2026-10-20 14:00:00", "“荆楚文化”主题书展在二楼展厅举办，展期一个月，欢迎读者参观。"),
    ("2026-11-05 09:30:00", "本馆新增自助借还机6台，分布于一楼大厅和二、三楼服务台旁，支持读者证和电子证借还。"),
    ("2026-11-18 16:00:00", "少儿天地周末故事会每周六上午10点开讲，适合4至8岁儿童，家长请陪同参加。"),
    ("2026-12-01 09:00:00", "冬季室内温度较低，请读者注意保暖；饮水处提供热水，请勿在阅览区饮食。"),
    ("2026-12-10 11:00:00", "因系统升级，12月20日 0:00-6:00 线上续借与检索服务暂停，给您带来不便敬请谅解。"),
]

MANUAL = [
    ("如何办理读者证？", "携带本人有效身份证件到一楼总服务台即可免费办理读者证，未满16周岁的读者需由监护人陪同办理。"),
    ("一次可以借几本书？借期多长？", "普通读者证可同时借阅中文图书10册，借期30天，到期前可在线续借一次，续借期30天。"),
    ("怎样找到一本书所在的书架？", "在首页按题名、作者、ISBN或分类检索图书，打开图书详情，在馆藏地点一栏点击“去这里”，地图会为您规划到书架的路线。"),
    ("室内定位不准怎么办？", "请确认已开启蓝牙和定位权限，并在开阔处稍候几秒；也可以在导航界面手动选择起点。"),
    ("图书逾期未还会怎样？", "逾期图书暂停该读者证的借阅功能，归还后自动恢复，本馆不收取逾期费用。"),
    ("如何提出意见和建议？", "在“我的”页面进入“意见反馈”，填写不少于5个字的内容或添加图片后提交，馆员会以通知的形式回复您。"),
    ("馆内可以使用无线网络吗？", "全馆覆盖免费无线网络，连接“LanZhou-Library”后使用读者证号登录即可。"),
]


def png(width, height, pixel):
    """A small RGB PNG; pixel(x, y) gives (r, g, b)."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def write_pictures(out, category_count, rng):
    os.makedirs(os.path.join(out, "covers"), exist_ok=True)
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for number in range(COVER_COUNT):
        base = (rng.randrange(40, 200), rng.randrange(40, 200), rng.randrange(40, 200))
        band = tuple(min(255, c + 50) for c in base)
        size = (120, 160) if number % 4 else (160, 120)  # a few landscape covers
        picture = png(size[0], size[1], lambda x, y: band if 40 <= y % 80 < 60 else base)
        with open(os.path.join(out, "covers", f"cover{number:02d}.png"), "wb") as target:
            target.write(picture)
    for number in range(1, category_count + 1):
        color = (rng.randrange(30, 220), rng.randrange(30, 220), rng.randrange(30, 220))
        picture = png(64, 64, lambda x, y: color if (x - 32) ** 2 + (y - 32) ** 2 < 900 else (255, 255, 255))
        with open(os.path.join(out, "icons", f"category{number:02d}.png"), "wb") as target:
            target.write(picture)


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as target:
        json.dump(value, target, ensure_ascii=False, indent=1)
        target.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", default=os.path.join(ROOT, "data", "catalogue"))
    parser.add_argument("--map", default=os.path.join(ROOT, "data", "map"),
                        help="folder with shelf-codes.txt and places.json")
    parser.add_argument("--books", type=int, default=2400)
    parser.add_argument("--seed", type=int, default=20260901)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    codes = read_shelf_codes(os.path.join(args.map, "shelf-codes.txt"))
    places = build_places(read_places(os.path.join(args.map, "places.json")))
    os.makedirs(args.out, exist_ok=True)

    letters = list(CLASSES)
    # Literature, history and technology dominate a public library's shelves.
    weights = [4 if l in "IKT" else 2 if l in "BFGHJR" else 1 for l in letters]
    used_isbn = set()
    with open(os.path.join(args.out, "books.jsonl"), "w", encoding="utf-8") as target:
        for index in range(args.books):
            letter = rng.choices(letters, weights)[0]
            book = make_book(rng, 10001 + index, letter, codes, used_isbn)
            target.write(json.dumps(book, ensure_ascii=False, separators=(",", ":")) + "\n")
    write_json(os.path.join(args.out, "classes.json"), CLASSES)
    write_json(os.path.join(args.out, "places.json"), places)
    write_json(os.path.join(args.out, "notices.json"),
               [{"noticeType": "MESSAGE", "message": text, "releaseTime": time} for time, text in NOTICES])
    write_json(os.path.join(args.out, "manual.json"),
               [{"id": number, "title": title, "content": content}
                for number, (title, content) in enumerate(MANUAL, start=1)])
    write_pictures(args.out, len(places["categories"]), rng)
    print(f"wrote {args.books} books, {len(places['places'])} places, {len(places['categories'])} categories "
          f"to {args.out}")


if __name__ == "__main__":
    main()
