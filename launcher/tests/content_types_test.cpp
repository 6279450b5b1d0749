/*
 * Checks the ways a file gets its content type: which registered values are accepted, how the
 * registered table is combined with the built-in types on lookup, and what sniffing makes of the
 * bytes. The first and last tests are tables of input and expected result, and the middle one
 * counts how often the registered table is fetched.
 */
#include "content_types.hpp"
#include "sniff.hpp"

#include <gtest/gtest.h>

using namespace parcelot;

TEST(ContentTypes, RegisteredValues) {
    struct Row {
        const char* extension;
        const char* value;
        // The value as it is kept, or nullopt when the registration must be refused.
        std::optional<std::string> stored;
    };
    const Row rows[] = {
        {".js", "text/plain", std::nullopt},
        {".js", "text/plain; charset=utf-8", std::nullopt},
        {".JS", "text/plain", std::nullopt}, // the registry's keys ignore case, so must the skip
        {".js", "application/javascript", "application/javascript"},
        {".css", "text/css", "text/css; charset=utf-8"},
        {".txt", "Text/Plain; format=flowed", "text/plain; format=flowed; charset=utf-8"},
        {".csv", "text/csv; charset=latin1", "text/csv; charset=latin1"},
        {".svg", "image/svg+xml", "image/svg+xml"},
        {".bad", "not a type", std::nullopt},
        {".bad", "text/", std::nullopt},
        {".bad", "text/html; charset", std::nullopt},
        {".q", "text/x; a=\"quoted; value\"", "text/x; a=\"quoted; value\"; charset=utf-8"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(acceptRegisteredType(row.extension, row.value), row.stored) << row.extension << " " << row.value;
    }
}

TEST(ContentTypes, OverlayIsBuiltOnceAndMatchesCaseInsensitively) {
    int builds = 0;
    ContentTypes types([&] {
        // Counts the calls of the source, which ContentTypes must make once for all lookups.
        ++builds;
        return RegisteredTypes{
            {".Mixed", "application/x-mixed"}, {"x", "text/x"}, {".", "text/y"}, {".html", "text/html"}};
    });
    EXPECT_EQ(types.byName("a.MIXED"), "application/x-mixed");
    EXPECT_EQ(types.byName("a.Mixed"), "application/x-mixed");
    // The registered "text/html" has no charset, yet the lookup must give one.
    EXPECT_EQ(types.byName("index.html"), "text/html; charset=utf-8");
    EXPECT_EQ(types.byName("INDEX.HTML"), "text/html; charset=utf-8");
    // Only the last extension counts, so ".tar" plays no part.
    EXPECT_EQ(types.byName("archive.tar.zip"), "application/zip");
    EXPECT_EQ(types.byName("noextension"), std::nullopt);
    EXPECT_EQ(types.byName("a.unknown"), std::nullopt);
    // Seven lookups, with and without a match, share the one build.
    EXPECT_EQ(builds, 1);
}

TEST(ContentTypes, Sniffing) {
    using namespace std::string_literals;
    // Rows with a zero byte need the s suffix, as a string made from a plain C string would end at
    // that byte. "<htmlx" shows that a tag needs a terminator, and the empty row that no data
    // counts as text.
    const std::pair<std::string, const char*> rows[] = {
        {"  <!DOCTYPE html><p>", "text/html; charset=utf-8"},
        {"<html>", "text/html; charset=utf-8"},
        {"<htmlx", "text/plain; charset=utf-8"},
        {"\n<?xml version=\"1.0\"?>", "text/xml; charset=utf-8"},
        {"%PDF-1.7", "application/pdf"},
        {"\x89PNG\r\n\x1a\n....", "image/png"},
        {"\xFF\xD8\xFF\xE0", "image/jpeg"},
        {"GIF89a", "image/gif"},
        {"RIFF\x10\x00\x00\x00WEBPVP8 "s, "image/webp"},
        {"PK\x03\x04"s, "application/zip"},
        {"\x00\x61sm\x01"s, "application/wasm"},
        {"wOF2", "font/woff2"},
        {"plain words", "text/plain; charset=utf-8"},
        {"", "text/plain; charset=utf-8"},
        {"bin\x01ary"s, "application/octet-stream"},
    };
    for (const auto& [data, type] : rows) EXPECT_EQ(sniffContentType(data), type) << data;
}
