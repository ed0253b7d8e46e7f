// `shelfguide qr`: the codes the library puts up on its service points and shelf ends, as PNG files
// with the place's or book's name under the code. The names come from the catalogue folder the
// service is seeded from. Run by shelfguide-app, since printing names takes the fonts.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "main/Commands.h"
#include "platform/QrCode.h"
#include "render/PictureCodec.h"
#include "render/TextRaster.h"
#include "toolkit/Font.h"

namespace commands {

namespace {

namespace fs = std::filesystem;

struct QrOptions {
    std::vector<std::string> servicePoints;
    std::vector<std::string> books;
    bool allServicePoints = false;
    std::string out;
    std::string catalogue = SG_DEFAULT_CATALOGUE_DIR;
};

struct Label {
    std::string file;     // "service-point-<uid>.png", "book-<recno>.png"
    std::string payload;  // what the scanner reads
    std::string name;     // printed under the code
};

// Sizes in pixels, except kQuiet, which counts modules of blank margin on each side. A code of 21
// modules gives a square of (21 + 2 * 4) * 10 = 290 pixels, and an image 290 + 72 = 362 high.
constexpr int kScale = 10;
constexpr int kQuiet = 4;
constexpr int kNameSize = 36;
constexpr int kNameBand = 72;

// Service points of the catalogue folder: uid -> name, in file order.
std::vector<std::pair<std::string, std::string>> servicePoints(const fs::path& folder) {
    std::ifstream in(folder / "places.json");
    if (!in)
        throw std::runtime_error("cannot read " + (folder / "places.json").string());
    const nlohmann::json places = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, std::string>> out;
    // A place without a type is passed over, but a service area lacking regionUid or name makes
    // at() throw, which ends the command with status 1.
    for (const auto& p : places.at("places"))
        if (p.value("type", "") == "SERVICE_AREA")
            out.emplace_back(p.at("regionUid").get<std::string>(), p.at("name").get<std::string>());
    return out;
}

// Reads one record per line and stops at the first match, so lines after it are not parsed. An
// empty result stands for "not found", and a book with an empty title looks the same to run().
std::string bookTitle(const fs::path& folder, const std::string& recno) {
    std::ifstream in(folder / "books.jsonl");
    if (!in)
        throw std::runtime_error("cannot read " + (folder / "books.jsonl").string());
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        const nlohmann::json book = nlohmann::json::parse(line);
        const auto& id = book.at("bookrecno");
        // The record number may be a JSON number or a string; a number is turned to text, so 1234
        // and "1234" both match the argument 1234.
        if ((id.is_number() ? std::to_string(id.get<long long>()) : id.get<std::string>()) == recno)
            return book.at("title").get<std::string>();
    }
    return {};
}

void writeLabel(const Label& label, const fs::path& out) {
    const platform::QrModules code = platform::encodeQr(label.payload);
    const int side = (code.size + 2 * kQuiet) * kScale;
    std::vector<uint8_t> square = platform::qrPixels(code, kScale, kQuiet);
    toolkit::Font& font = toolkit::FontLibrary::shared().get("", kNameSize);
    const int textWidth = font.measureUtf8(label.name);
    // A name wider than the code widens the image, with the quiet margin on both sides. For a side
    // of 290 and a text of 400 the width is 480, and the code starts at left = 95.
    const int width = std::max(side, textWidth + 2 * kQuiet * kScale);
    const int height = side + kNameBand;
    // Four bytes per pixel, all 255, give an opaque white ground, so only the code and the name
    // need drawing.
    std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4, 255);
    const int left = (width - side) / 2;
    for (int y = 0; y < side; ++y)
        std::copy_n(&square[static_cast<size_t>(y) * side * 4], side * 4,
                    &px[(static_cast<size_t>(y) * width + left) * 4]);
    // The y passed is 20 pixels above the square's lower edge, which is inside the 40-pixel quiet
    // margin.
    render::drawTextLine(px, width, height, (width - textWidth) / 2, side - kScale * 2, font, label.name, 0x33, 0x33,
                         0x33);
    std::ofstream file(out / label.file, std::ios::binary);
    const std::string png = render::encodePng(width, height, px.data());
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    // One test covers a failed open as well as a failed write, since both leave the stream in a
    // failed state.
    if (!file)
        throw std::runtime_error("cannot write " + (out / label.file).string());
}

// Collects all labels before writing any, so an unknown uid or book number gives status 1 with no
// file written. Having nothing chosen gives 2.
int run(const QrOptions& o) {
    const fs::path folder(o.catalogue);
    std::vector<Label> labels;
    if (o.allServicePoints || !o.servicePoints.empty()) {
        const auto points = servicePoints(folder);
        auto add = [&](const std::string& uid, const std::string& name) {
            labels.push_back({"service-point-" + uid + ".png", "?serviceId=" + uid, name});
        };
        if (o.allServicePoints)
            for (const auto& [uid, name] : points)
                add(uid, name);
        for (const std::string& uid : o.servicePoints) {
            auto it = std::find_if(points.begin(), points.end(), [&](const auto& p) { return p.first == uid; });
            if (it == points.end()) {
                std::cerr << "qr: no service point \"" << uid << "\" in " << (folder / "places.json").string() << "\n";
                return 1;
            }
            add(uid, it->second);
        }
    }
    for (const std::string& recno : o.books) {
        const std::string title = bookTitle(folder, recno);
        if (title.empty()) {
            std::cerr << "qr: no book " << recno << " in " << (folder / "books.jsonl").string() << "\n";
            return 1;
        }
        labels.push_back({"book-" + recno + ".png", "?bookId=" + recno, title});
    }
    if (labels.empty()) {
        std::cerr << "qr: name a --service-point, a --book or --all-service-points\n";
        return 2;
    }
    fs::create_directories(o.out);
    for (const Label& label : labels) {
        writeLabel(label, o.out);
        std::cout << (fs::path(o.out) / label.file).string() << "  " << label.payload << "  " << label.name << "\n";
    }
    return 0;
}

}  // namespace

Command addQr(CLI::App& cli) {
    // Shared ownership keeps the options alive: CLI11 writes into them while parsing and the
    // returned function reads them, both after addQr has returned.
    auto o = std::make_shared<QrOptions>();
    CLI::App* app = cli.add_subcommand("qr", "Write the QR codes of service points and books as PNG files");
    app->add_option("--service-point", o->servicePoints, "region id of a service point (repeatable)");
    app->add_option("--book", o->books, "record number of a book (repeatable)");
    app->add_flag("--all-service-points", o->allServicePoints, "every service point of the catalogue");
    app->add_option("--out", o->out, "folder for the PNG files")->required();
    app->add_option("--catalogue", o->catalogue, "catalogue folder with places.json and books.jsonl");
    return {app, [o] {
                // Unreadable files, bad JSON and failed writes arrive here as exceptions and
                // become a message and status 1. Labels written before the failure stay on disk.
                try {
                    return run(*o);
                } catch (const std::exception& e) {
                    std::cerr << "qr: " << e.what() << "\n";
                    return 1;
                }
            }};
}

}  // namespace commands
