#!/usr/bin/env python3
"""Writes MARC test records for the service's catalogue import (standard library only).

Writes into --out:
  marc21.mrc        MARC 21 in ISO 2709, UTF-8 (leader position 9 "a")
  marc21-marc8.mrc  MARC 21 in ISO 2709, MARC-8 (leader position 9 blank), Latin diacritics
  marc21.xml        the records of marc21.mrc as MARCXML
  cnmarc.mrc        UNIMARC/CNMARC in ISO 2709, UTF-8 (field 100 character set "50")
  cnmarc-5426.mrc   UNIMARC in ISO 2709, ISO 5426 (field 100 character set "03")
  cnmarc.xml        the records of cnmarc.mrc as MARCXML
  broken.mrc        good MARC 21 records between broken ones (see broken_records)
  cnmarc-broken.mrc two good UNIMARC records around one with an unknown character set
  shelf-ranges.txt  call-number ranges onto shelves of the sample building (data/map)

With --large N it writes large.mrc instead: N generated MARC 21 records, for progress and timing.
The output depends only on the arguments.

    tools/marc/gen_marc.py --out /tmp/marc
"""

import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools", "catalogue"))
from gen_catalogue import position_text, region_of  # noqa: E402  (the shelf texts the seed uses)

RS, FS, US = b"\x1d", b"\x1e", b"\x1f"

# One book: (record number, title, subtitle, author, responsibility, publisher, place, year, isbn,
# CLC class number, item part of the call number, summary, language, [(location, barcode)]).
MARC21_BOOKS = [
    (500001, "Introduction to Algorithms", "", "Cormen, Thomas H.", "Thomas H. Cormen ... [et al.]",
     "MIT Press", "Cambridge, Mass.", "2009", "9780262033848", "TP301.6", "C81",
     "A comprehensive introduction to the modern study of computer algorithms.", "eng",
     [("外文书库", "E0001"), ("外文书库", "E0002")]),
    (500002, "The C programming language", "", "Kernighan, Brian W.", "Brian W. Kernighan, Dennis M. Ritchie",
     "Prentice Hall", "Englewood Cliffs, N.J.", "1988", "9780131103627", "TP312", "K39",
     "The classic reference to the C language by its authors.", "eng", [("外文书库", "E0003")]),
    (500003, "Database system concepts", "", "Silberschatz, Abraham", "Abraham Silberschatz",
     "McGraw-Hill", "New York", "2011", "9780073523323", "TP311.13", "S58",
     "Relational databases, query processing and transactions.", "eng", [("外文书库", "E0004")]),
    (500004, "A history of China", "", "Eberhard, Wolfram", "Wolfram Eberhard",
     "University of California Press", "Berkeley", "1977", "9780520032682", "K20", "E16",
     "A survey of Chinese history from the earliest times.", "eng", [("外文书库", "E0005")]),
    (500005, "深入理解计算机系统", "", "布莱恩特", "(美) 布莱恩特著 ; 龚奕利译",
     "机械工业出版社", "北京", "2016", "9787111544937", "TP303", "B78",
     "从程序员的视角讲解计算机系统的本质概念。", "chi", [("总馆3F西", "C0001"), ("总馆3F西", "C0002")]),
    (500006, "围城", "", "钱锺书", "钱锺书著", "人民文学出版社", "北京", "1991", "9787020024759",
     "I246.5", "Q21", "以幽默讽刺的笔调描写抗战初期知识分子的群像。", "chi", [("总馆2F东", "C0003")]),
    (500007, "活着", "", "余华", "余华著", "作家出版社", "北京", "2012", "9787506365437",
     "I247.57", "Y63", "讲述一个人一生的故事，讲述眼泪的丰富和宽广。", "chi",
     [("总馆2F东", "C0004"), ("总馆2F东", "C0005"), ("阅览区", "C0006")]),
    (500008, "平凡的世界", "全三册", "路遥", "路遥著", "北京十月文艺出版社", "北京", "2017", "9787530216781",
     "I247.57", "L77", "中国七十年代中期到八十年代中期十年间城乡社会生活的巨大历史性变迁。", "chi",
     [("总馆2F东", "C0007")]),
    (500009, "中国哲学简史", "", "冯友兰", "冯友兰著 ; 赵复三译", "北京大学出版社", "北京", "2013", "9787301215869",
     "B2", "F32", "中国哲学发展的简明历史。", "chi", [("3F1区", "C0008")]),
    (500010, "经济学原理", "微观经济学分册", "曼昆", "(美) 曼昆著 ; 梁小民译", "北京大学出版社", "北京", "2015",
     "9787301256916", "F0", "M23", "经济学入门教材。", "chi", [("3F4区", "C0009")]),
    (500011, "史记", "", "司马迁", "(汉) 司马迁撰", "中华书局", "北京", "1982", "9787101003048", "K204.2", "S47",
     "中国第一部纪传体通史。", "chi", [("保存本书库", "C0010")]),
    (500012, "Programming pearls", "", "Bentley, Jon", "Jon Bentley", "Addison-Wesley", "Reading, Mass.", "2000",
     "9780201657883", "TP311.1", "B47", "Essays on the craft of programming.", "eng", [("外文书库", "E0006")]),
    (500013, "The old man and the sea", "", "Hemingway, Ernest", "Ernest Hemingway", "Scribner", "New York", "1995",
     "9780684801223", "I712.45", "H48", "An aging fisherman's struggle with a giant marlin.", "eng",
     [("外文书库", "E0007")]),
]

# MARC-8 records: Latin text with combining diacritics (MARC-8 puts the mark before its letter).
MARC8_BOOKS = [
    (510001, "Caf\u00e9 society", "", "M\u00fcller, J\u00fcrgen", "J\u00fcrgen M\u00fcller", "Gallimard", "Paris",
     "1999", "9782070000012", "I565.45", "M94", "Short stories set in Parisian caf\u00e9s.", "fre",
     [("Foreign Books", "E0101")]),
    (510002, "Les mis\u00e9rables", "", "Hugo, Victor", "Victor Hugo", "Gallimard", "Paris", "1995",
     "9782070409228", "I565.44", "H87", "Le roman de Jean Valjean.", "fre", [("Foreign Books", "E0102")]),
    (510003, "G\u00f6del, Escher, Bach", "an eternal golden braid", "Hofstadter, Douglas R.",
     "Douglas R. Hofstadter", "Basic Books", "New York", "1979", "9780465026562", "B81", "H71",
     "Minds, machines and self-reference.", "eng", [("Foreign Books", "E0103")]),
]

CNMARC_BOOKS = [
    (600001, "红楼梦", "", "曹雪芹", "(清) 曹雪芹著", "人民文学出版社", "北京", "1996", "9787020002207",
     "I242.4", "C12", "中国古典小说的巅峰之作。", "chi", [("总馆2F东", "N0001"), ("总馆2F东", "N0002")]),
    (600002, "三国演义", "", "罗贯中", "(明) 罗贯中著", "人民文学出版社", "北京", "1998", "9787020008728",
     "I242.4", "L95", "东汉末年至西晋初年的历史演义。", "chi", [("总馆2F东", "N0003")]),
    (600003, "呐喊", "", "鲁迅", "鲁迅著", "人民文学出版社", "北京", "1973", "9787020000012",
     "I210.6", "L98", "鲁迅的第一部短篇小说集。", "chi", [("总馆2F东", "N0004")]),
    (600004, "明朝那些事儿", "第1部", "当年明月", "当年明月著", "中国海关出版社", "北京", "2006", "9787801656087",
     "K248.09", "D18", "以史料为基础，讲述明朝三百年的历史。", "chi", [("总馆2F西", "N0005")]),
    (600005, "数据结构", "C语言版", "严蔚敏", "严蔚敏, 吴伟民编著", "清华大学出版社", "北京", "2007", "9787302147510",
     "TP311.12", "Y38", "数据结构的经典教材。", "chi", [("总馆3F西", "N0006"), ("总馆3F西", "N0007")]),
    (600006, "算法导论", "", "科尔曼", "(美) 科尔曼等著 ; 殷建平等译", "机械工业出版社", "北京", "2013",
     "9787111407010", "TP301.6", "K45", "算法领域的权威教材。", "chi", [("总馆3F西", "N0008")]),
    (600007, "人工智能", "一种现代的方法", "罗素", "(美) 罗素, 诺维格著", "清华大学出版社", "北京", "2013",
     "9787302331094", "TP18", "L88", "人工智能的全面介绍。", "chi", [("总馆3F西", "N0009")]),
    (600008, "高等数学", "上册", "同济大学数学系", "同济大学数学系编", "高等教育出版社", "北京", "2014",
     "9787040396638", "O13", "T66", "工科高等数学教材。", "chi", [("总馆3F南", "N0010")]),
    (600009, "时间简史", "", "霍金", "(英) 霍金著 ; 许明贤, 吴忠超译", "湖南科学技术出版社", "长沙", "2010",
     "9787535732309", "P159", "H87", "从大爆炸到黑洞。", "chi", [("总馆3F南", "N0011")]),
    (600010, "乡土中国", "", "费孝通", "费孝通著", "北京大学出版社", "北京", "2012", "9787301198513",
     "C912.82", "F39", "中国基层社会的结构分析。", "chi", [("3F2区", "N0012")]),
    (600011, "论语译注", "", "杨伯峻", "杨伯峻译注", "中华书局", "北京", "2006", "9787101054910", "B222.2", "Y21",
     "《论语》的通行注本。", "chi", [("3F1区", "N0013")]),
    (600012, "中华人民共和国民法典", "", "全国人大常委会", "全国人民代表大会常务委员会", "法律出版社", "北京",
     "2020", "9787519743383", "D923", "Z65", "民法典全文。", "chi", [("3F3区", "N0014")]),
    (600013, "百年孤独", "", "马尔克斯", "(哥伦比亚) 加西亚·马尔克斯著 ; 范晔译", "南海出版公司", "海口", "2011",
     "9787544253994", "I775.45", "M31", "布恩迪亚家族七代人的传奇故事。", "chi", [("总馆2F东", "N0015")]),
]

ISO5426_BOOKS = [
    (610001, "Cr\u00f3nica de una muerte anunciada", "", "Garc\u00eda M\u00e1rquez, Gabriel",
     "Gabriel Garc\u00eda M\u00e1rquez", "Editorial Sudamericana", "Buenos Aires", "1981", "9789500700000",
     "I775.45", "G16", "Una novela corta.", "spa", [("Foreign Books", "N0101")]),
]

# Letters with a diacritic: (MARC-8 mark, ISO 5426 mark, base letter). Both put the mark first.
DIACRITICS = {
    "\u00e9": (0xE2, 0xC2, "e"), "\u00e1": (0xE2, 0xC2, "a"), "\u00f3": (0xE2, 0xC2, "o"),
    "\u00ed": (0xE2, 0xC2, "i"), "\u00fc": (0xE8, 0xC8, "u"), "\u00f6": (0xE8, 0xC8, "o"),
}


def encode(text, charset):
    if charset == "utf-8":
        return text.encode("utf-8")
    out = bytearray()
    for ch in text:
        if ch in DIACRITICS:
            marc8, iso5426, base = DIACRITICS[ch]
            out.append(marc8 if charset == "marc-8" else iso5426)
            out += base.encode("ascii")
        else:
            out += ch.encode("ascii")
    return bytes(out)


def control(tag, text):
    return (tag, text, None)


def data(tag, ind, *subfields):
    """A data field: indicators and (code, text) pairs; empty texts are left out."""
    return (tag, ind, [(code, text) for code, text in subfields if text])


def iso2709(leader, fields, charset):
    """One ISO 2709 record; leader positions 0-4 and 12-16 are filled in."""
    directory, body = b"", b""
    for tag, value, subfields in fields:
        if subfields is None:
            chunk = encode(value, charset) + FS
        else:
            chunk = value.encode("ascii") + b"".join(US + code.encode("ascii") + encode(text, charset)
                                                     for code, text in subfields) + FS
        directory += tag.encode("ascii") + b"%04d%05d" % (len(chunk), len(body))
        body += chunk
    base = 24 + len(directory) + 1
    length = base + len(body) + 1
    head = b"%05d" % length + leader[5:12].encode("ascii") + b"%05d" % base + leader[17:24].encode("ascii")
    return head + directory + FS + body + RS


def xml_escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def marcxml(records):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<collection xmlns="http://www.loc.gov/MARC21/slim">']
    for leader, fields in records:
        lines.append("  <record>")
        lines.append(f"    <leader>{xml_escape(leader)}</leader>")
        for tag, value, subfields in fields:
            if subfields is None:
                lines.append(f'    <controlfield tag="{tag}">{xml_escape(value)}</controlfield>')
                continue
            lines.append(f'    <datafield tag="{tag}" ind1="{value[0]}" ind2="{value[1]}">')
            for code, text in subfields:
                lines.append(f'      <subfield code="{code}">{xml_escape(text)}</subfield>')
            lines.append("    </datafield>")
        lines.append("  </record>")
    lines.append("</collection>")
    return ("\n".join(lines) + "\n").encode("utf-8")


def library(location):
    """The branch of a location: the sample library, in ASCII where the record's text must be."""
    return "Lanzhou Library" if location.isascii() else "澜舟图书馆"


def marc21_record(book, charset="utf-8"):
    (recno, title, subtitle, author, responsibility, publisher, place, year, isbn, clc, item, summary,
     language, copies) = book
    leader = "00000nam a2200000 i 4500" if charset == "utf-8" else "00000nam  2200000 i 4500"
    fields = [control("001", str(recno)), control("003", "LZL"),
              control("008", f"200101s{year}    xx            000 0 {language} d"),
              data("020", "  ", ("a", isbn)),
              data("084", "  ", ("a", clc), ("2", "clc")),
              data("100", "1 ", ("a", author)),
              data("245", "10", ("a", title + (" :" if subtitle else " /")), ("b", subtitle + " /" if subtitle else ""),
                   ("c", responsibility + ".")),
              data("264", " 1", ("a", place + " :"), ("b", publisher + ","), ("c", year + ".")),
              data("300", "  ", ("a", "xii, 320 p. ;"), ("c", "24 cm")),
              data("520", "  ", ("a", summary))]
    for location, barcode in copies:
        fields.append(data("852", "  ", ("a", library(location)), ("b", location), ("h", clc), ("i", item), ("p", barcode)))
    return leader, fields


def unimarc_record(book, charset_code="50"):
    (recno, title, subtitle, author, responsibility, publisher, place, year, isbn, clc, item, summary,
     language, copies) = book
    leader = "00000nam0 2200000   450 "
    field100 = f"20200101d{year}    em y0chiy{charset_code}    ea"
    fields = [control("001", str(recno)), data("010", "  ", ("a", isbn), ("d", "CNY39.00")),
              data("100", "  ", ("a", field100)),
              data("101", "0 ", ("a", language)),
              data("200", "1 ", ("a", title), ("e", subtitle), ("f", responsibility)),
              data("210", "  ", ("a", place), ("c", publisher), ("d", year)),
              data("215", "  ", ("a", "320页" if charset_code == "50" else "320 p."), ("d", "24cm")),
              data("330", "  ", ("a", summary)),
              data("690", "  ", ("a", clc), ("v", "5")),
              data("701", " 0", ("a", author), ("4", "070"))]
    for location, barcode in copies:
        fields.append(data("905", "  ", ("a", library(location)), ("b", barcode), ("c", location), ("d", clc), ("e", item)))
    return leader, fields


def write(path, payload):
    with open(path, "wb") as target:
        target.write(payload)


def broken_records():
    """Good MARC 21 records with broken ones between them; each broken record says what is wrong."""
    good = [iso2709(*marc21_record(book), "utf-8") for book in MARC21_BOOKS[:3]]
    sample = iso2709(*marc21_record(MARC21_BOOKS[3]), "utf-8")
    bad_length = b"12x45" + sample[5:]                            # length is not five digits
    long_length = b"%05d" % (len(sample) + 7) + sample[5:]       # says it runs past its terminator
    entry = sample[24:36]                                        # first directory entry
    bad_directory = sample[:24] + entry[:3] + b"9999" + entry[7:] + sample[36:]   # field past the end
    no_fs = sample[:sample.index(FS)] + b"X" + sample[sample.index(FS) + 1:]     # directory not closed
    leader, fields = marc21_record(MARC21_BOOKS[4])
    bad_utf8 = iso2709(leader, fields, "utf-8").replace("深入".encode("utf-8"), b"\xff\xfe\xfd" + "入".encode("utf-8"))
    truncated = good[2][: len(good[2]) // 2]
    return (good[0] + bad_length + good[1] + long_length + bad_directory + no_fs + bad_utf8 + good[2]
            + truncated)


def shelf_codes(map_dir):
    codes = []
    with open(os.path.join(map_dir, "shelf-codes.txt"), encoding="utf-8") as lines:
        for line in lines:
            fields = line.split()
            if fields:
                codes.append(fields[0])
    return codes


# Ranges by CLC call number onto one shelf of a region each: (from, to, region prefix, nth code).
RANGES = [
    ("B2", "B2", "3F1Q", 0),
    ("C", "C99", "3F2Q", 0),
    ("D", "D9", "3F3Q", 0),
    ("F", "F9", "3F4Q", 0),
    ("I200", "I239", "2FE", 0),
    ("I240", "I246.9", "2FE", 30),
    ("I247", "I247.8", "2FE", 60),
    ("K2", "K29", "2FW", 0),
    ("O1", "O1", "3FS", 0),
    ("P1", "P1", "3FS", 30),
    ("TP3", "TP39", "3FW", 0),
    ("TP18", "TP18", "3FW", 30),
]


def shelf_ranges(map_dir):
    codes = shelf_codes(map_dir)
    lines = ["# Call-number ranges of the sample building: FROM TO SHELFCODE SHELF NAME (CLC order, TO",
             "# includes everything under it). Foreign literature (I3-I7) and logic (B81) are on no shelf."]
    for low, high, prefix, nth in RANGES:
        region = [code for code in codes if code.startswith(prefix)]
        if len(region) <= nth:
            sys.exit(f"{map_dir}: no shelf code number {nth} with prefix {prefix}")
        text, digits = region_of(region[nth])
        lines.append(f"{low}\t{high}\t{region[nth]}\t{text}{position_text(digits)}")
    return ("\n".join(lines) + "\n").encode("utf-8")


def large_records(count):
    out = bytearray()
    for n in range(count):
        base = MARC21_BOOKS[n % len(MARC21_BOOKS)]
        book = (700001 + n, f"{base[1]} {n}",) + base[2:]
        out += iso2709(*marc21_record(book), "utf-8")
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", required=True)
    parser.add_argument("--map", default=os.path.join(ROOT, "data", "map"), help="folder with shelf-codes.txt")
    parser.add_argument("--large", type=int, default=0, help="write large.mrc with this many records instead")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.large:
        write(os.path.join(args.out, "large.mrc"), large_records(args.large))
        return
    marc21 = [marc21_record(book) for book in MARC21_BOOKS]
    cnmarc = [unimarc_record(book) for book in CNMARC_BOOKS]
    write(os.path.join(args.out, "marc21.mrc"), b"".join(iso2709(*r, "utf-8") for r in marc21))
    write(os.path.join(args.out, "marc21.xml"), marcxml(marc21))
    write(os.path.join(args.out, "marc21-marc8.mrc"),
          b"".join(iso2709(*marc21_record(book, "marc-8"), "marc-8") for book in MARC8_BOOKS))
    write(os.path.join(args.out, "cnmarc.mrc"), b"".join(iso2709(*r, "utf-8") for r in cnmarc))
    write(os.path.join(args.out, "cnmarc.xml"), marcxml(cnmarc))
    write(os.path.join(args.out, "cnmarc-5426.mrc"),
          b"".join(iso2709(*unimarc_record(book, "03"), "iso-5426") for book in ISO5426_BOOKS))
    write(os.path.join(args.out, "broken.mrc"), broken_records())
    # An unknown character set code in field 100 between two good records.
    write(os.path.join(args.out, "cnmarc-broken.mrc"),
          iso2709(*cnmarc[0], "utf-8") + iso2709(*unimarc_record(CNMARC_BOOKS[1], "99"), "utf-8")
          + iso2709(*cnmarc[2], "utf-8"))
    write(os.path.join(args.out, "shelf-ranges.txt"), shelf_ranges(args.map))


if __name__ == "__main__":
    main()
