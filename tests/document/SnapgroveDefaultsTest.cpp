// The photo service's configuration as the program reads it from the user defaults.
#include "document/window/SnapgroveDefaults.h"

#include "platform/services/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Checks how the photo service's configuration is read from a settings file: unset keys give empty
// fields, surrounding white space is dropped, and text that is no valid URL gives an empty one.
TEST(SnapgroveDefaults, EmptyUntilSetAndUnreadableUrlsStayEmpty) {
    QTemporaryDir dir;
    // The file does not exist yet in the fresh folder, so the first read finds no key at all.
    pf::UserDefaults defaults(dir.filePath("defaults.ini"));
    const pw::SnapgroveConfiguration empty = pw::snapgroveConfigurationFromDefaults(defaults);
    EXPECT_TRUE(empty.restEndpoint.isEmpty());
    EXPECT_TRUE(empty.imageHost.isEmpty());
    EXPECT_TRUE(empty.pageHost.isEmpty());
    EXPECT_TRUE(empty.apiKey.isEmpty());

    defaults.setString(" https://api.example.org/services/rest/ ", pw::kSnapgroveRestEndpointKey);
    defaults.setString("http://images.example.org:8080", pw::kSnapgroveImageHostKey);
    defaults.setString("http://exa mple.org", pw::kSnapgrovePageHostKey); // not a URL
    // The trailing newline must go, leaving the 32 characters compared below.
    defaults.setString("0123456789abcdef0123456789abcdef\n", pw::kSnapgroveApiKeyKey);
    const pw::SnapgroveConfiguration read = pw::snapgroveConfigurationFromDefaults(defaults);
    EXPECT_EQ(read.restEndpoint, QUrl("https://api.example.org/services/rest/"));
    EXPECT_EQ(read.imageHost, QUrl("http://images.example.org:8080"));
    EXPECT_TRUE(read.pageHost.isEmpty());
    EXPECT_EQ(read.apiKey, "0123456789abcdef0123456789abcdef");
}
