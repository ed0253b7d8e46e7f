#include "platform/HttpUrl.h"

#include <gtest/gtest.h>

using platform::HttpUrl;

TEST(HttpUrl, ParsesHttpAndHttpsOnly) {
    struct Case {
        const char* text;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
        bool loopback;
    };
    const Case cases[] = {
        {"https://library.example.org", true, "https", "library.example.org", 443, "/", false},
        {"HTTP://127.0.0.1:18480", true, "http", "127.0.0.1", 18480, "/", true},
        {"http://localhost:8080/api/", true, "http", "localhost", 8080, "/api/", true},
        {"https://[::1]:9443", true, "https", "::1", 9443, "/", true},
        {"http://127.evil.example", true, "http", "127.evil.example", 80, "/", false},
        {"ftp://library.example.org", false, "", "", 0, "", false},
        {"file:///etc/passwd", false, "", "", 0, "", false},
        {"library.example.org", false, "", "", 0, "", false},
        {"https://user:secret@library.example.org", false, "", "", 0, "", false},
        {"https://library.example.org/a b", false, "", "", 0, "", false},
        {"https://library.example.org\r\nX: y", false, "", "", 0, "", false},
        {"", false, "", "", 0, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = HttpUrl::parse(c.text);
        ASSERT_EQ(url.has_value(), c.ok);
        if (!c.ok) {
            continue;
        }
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->isLoopback(), c.loopback);
    }
}

TEST(HttpUrl, NoticesQueryAndFragment) {
    EXPECT_TRUE(HttpUrl::parse("https://a.example/x?y=1")->hasQueryOrFragment);
    EXPECT_TRUE(HttpUrl::parse("https://a.example/x#top")->hasQueryOrFragment);
    EXPECT_FALSE(HttpUrl::parse("https://a.example/x")->hasQueryOrFragment);
}
