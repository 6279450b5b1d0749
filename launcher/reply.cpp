/*
 * Builds replies and presents their bodies as pieces to send. A body is a view, an owned string or
 * a set of file ranges; BodyPieces::next() hands out its bytes in batches, while Reply::bodySize()
 * computes the same total without joining them. The two must agree, because frameContentLength()
 * announces that total as the Content-Length.
 */
#include "reply.hpp"
#include "text.hpp"

#include <algorithm>

namespace parcelot {

// The first match wins. A missing header and one with an empty value both give an empty view;
// hasHeader() tells them apart.
std::string_view findHeader(const Headers& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoreCase(key, name)) return value;
    }
    return {};
}

bool hasHeader(const Headers& headers, std::string_view name) {
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoreCase(h.first, name); });
}

// Takes i from 0 to ranges.size(), where the last value gives the closing boundary. The end in
// Content-Range is inclusive, so a length must be at least 1: start 0 and length 500 of a
// 1200-byte file give "bytes 0-499/1200".
std::string MultipartBody::framing(std::size_t i) const {
    if (i == ranges.size()) return "\r\n--" + boundary + "--\r\n";
    const auto [start, length] = ranges[i];
    return (i == 0 ? "--" : "\r\n--") + boundary + "\r\nContent-Range: bytes " + std::to_string(start) + "-" +
           std::to_string(start + length - 1) + "/" + std::to_string(file.size()) + "\r\nContent-Type: " + type +
           "\r\n\r\n";
}

// An empty batch marks the end. Each call clears the previous batch, so its views must be used up
// before the next call.
const std::vector<std::string_view>& BodyPieces::next() {
    constexpr std::size_t partsAtATime = 64;
    pieces_.clear();
    framing_.clear();
    if (done_) return pieces_;
    const auto* multipart = std::get_if<MultipartBody>(&reply_.body);
    if (!multipart) {
        // A single-piece body is handed out even when it is empty, as a batch of one empty view.
        done_ = true;
        if (const auto* view = std::get_if<std::string_view>(&reply_.body))
            pieces_.push_back(*view);
        else
            pieces_.emplace_back(std::get<std::string>(reply_.body));
        return pieces_;
    }
    const auto& ranges = multipart->ranges;
    // Framing strings are made first, so that the views into them stay put.
    const std::size_t end = std::min(part_ + partsAtATime, ranges.size() + 1);
    for (std::size_t i = part_; i < end; ++i) framing_.push_back(multipart->framing(i));
    for (std::size_t i = part_; i < end; ++i) {
        pieces_.emplace_back(framing_[i - part_]);
        if (i < ranges.size()) pieces_.push_back(multipart->file.substr(ranges[i].first, ranges[i].second));
    }
    part_ = end;
    done_ = part_ > ranges.size();
    return pieces_;
}

std::uint64_t Reply::bodySize() const {
    if (const auto* view = std::get_if<std::string_view>(&body)) return view->size();
    if (const auto* text = std::get_if<std::string>(&body)) return text->size();
    const auto& multipart = std::get<MultipartBody>(body);
    // Starts with the closing boundary, then adds each part's framing and range length; no file
    // bytes are read.
    std::uint64_t size = multipart.framing(multipart.ranges.size()).size();
    for (std::size_t i = 0; i < multipart.ranges.size(); ++i)
        size += multipart.framing(i).size() + multipart.ranges[i].second;
    return size;
}

std::string Reply::bodyText() const {
    std::string text;
    BodyPieces pieces(*this);
    for (auto* batch = &pieces.next(); !batch->empty(); batch = &pieces.next()) {
        for (auto piece : *batch) text += piece;
    }
    return text;
}

Reply plainTextReply(unsigned status, std::string_view message) {
    Reply reply{status,
                {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}},
                std::string(message) + "\n"};
    // Comes after the newline is added, so "Not found" is announced as 10 bytes.
    frameContentLength(reply);
    return reply;
}

void frameContentLength(Reply& reply) {
    // HTTP does not allow a Content-Length on 1xx and 204 replies, and a 304 has no body to
    // measure.
    if (reply.status < 200 || reply.status == 204 || reply.status == 304) return;
    // A length already set is kept, so a second call adds no duplicate.
    if (hasHeader(reply.headers, "Content-Length")) return;
    reply.headers.emplace_back("Content-Length", std::to_string(reply.bodySize()));
}

} // namespace parcelot
