/*
 * Helpers shared by the request handlers: random ids, picture addresses, reply envelopes, page
 * limits and LIKE patterns. A text reply starts with openSuccess(), gets its data appended by the
 * handler and is closed by written(), which marks it to be sent as it stands.
 */
#include "service/ApiCall.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace service {

int64_t ServiceShared::randomId() {
    uint64_t bits = 0;
    // The shift drops one bit, so the result fits a positive int64_t. Draws of 0 or 1 would both
    // become 0, the id of a guest, and are drawn again.
    while (bits >> 1 == 0) {
        if (RAND_bytes(reinterpret_cast<unsigned char*>(&bits), sizeof bits) != 1) {
            throw std::runtime_error("the system's random generator failed");
        }
    }
    return static_cast<int64_t>(bits >> 1);
}

std::pair<std::string_view, std::string_view> ServiceShared::picturePrefix(std::string_view path) const {
    if (path.empty() || path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        return {};
    }
    return {publicUrl, path.front() == '/' ? "" : "/"};
}

std::string ServiceShared::pictureUrl(const std::string& path) const {
    auto [origin, slash] = picturePrefix(path);
    return std::string(origin).append(slash).append(path);
}

std::string ReplyData::openSuccess(size_t capacity) {
    // As the service's other replies are written: {"code":200,"msg":"success","data":...}
    constexpr std::string_view kOpen = R"({"code":200,"msg":"success","data":)";
    std::string reply;
    // The extra byte is for the closing brace that written() adds.
    reply.reserve(kOpen.size() + capacity + 1);
    reply.append(kOpen);
    return reply;
}

ReplyData ReplyData::written(std::string reply) {
    reply.push_back('}');
    ReplyData data(nullptr);
    data.text = std::move(reply);
    data.isText = true;
    return data;
}

PageRequest readPage(const RequestBody& body, int64_t defaultSize, int64_t maxSize) {
    PageRequest page;
    page.pageNum = std::max<int64_t>(1, body.integer("pageNum"));
    int64_t size = body.integer("pageSize");
    page.pageSize = size <= 0 ? defaultSize : std::min(size, maxSize);
    // Keeps the offset arithmetic far from overflow whatever page number arrives.
    page.pageNum = std::min<int64_t>(page.pageNum, 1'000'000'000 / page.pageSize + 1);
    return page;
}

std::string likeEscape(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size() + 4);
    for (char c : text) {
        // The backslash is escaped too, or one in the user's text would act as the escape
        // character. The text 50%_ becomes 50\%\_.
        if (c == '%' || c == '_' || c == '\\') {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

std::string likeContaining(const std::string& text) {
    std::string pattern(1, '%');
    pattern.append(likeEscape(text));
    pattern.push_back('%');
    return pattern;
}

size_t utf8Length(const std::string& text) {
    // Counts the bytes that are not continuation bytes (binary 10xxxxxx), so the two bytes C3 A9
    // count as one character.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace service
