// Where the help commands and the tutorial feed lead: addresses the user defaults hold, each empty
// (not registered) by default, so that nothing is opened or fetched until the user sets them.
#pragma once

#include <QByteArray>
#include <QUrl>

namespace pf {
class UserDefaults;
}

namespace pw {

inline constexpr char kSupportMailAddressKey[] = "SupportMailAddress"; // an e-mail address
inline constexpr char kHomePageKey[] = "HomePage";
// The tutorial podcast's page (also opened by the feed check's "Subscribe"), and the page of its
// edition for portable players.
inline constexpr char kTutorialPodcastPageKey[] = "TutorialPodcastPage";
inline constexpr char kTutorialPodcastPortablePageKey[] = "TutorialPodcastPortablePage";
// The tutorial feed checked at launch (an RSS document).
inline constexpr char kTutorialFeedKey[] = "TutorialFeed";

// The help commands: mail to the support address, the home page, the tutorial podcast's page
// and the page of its edition for portable players.
inline constexpr const char* HelpLinkActions[] = {"sendFeedback:", "visitCorvane:",
                                                  "videoTutorialPodcastED:",
                                                  "videoTutorialPodcastiPod:"};
// The help command's target: a "mailto:" URL of the support address, the home page or one of
// the two podcast pages. Empty when the default is unset or does not parse strictly as an
// absolute URL (an address, for mail), and for any other action.
QUrl helpLinkTarget(const pf::UserDefaults& defaults, const QByteArray& action);
// An absolute URL the key holds, else empty.
QUrl urlForDefaultsKey(const pf::UserDefaults& defaults, const char* key);

} // namespace pw
