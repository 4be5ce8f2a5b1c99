// Opening addresses: only web addresses reach the desktop's opener, as one argument.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

// Runs ten addresses through Application::OpenURL with a recording opener in place of the real
// one, and checks that a refused address returns false and does not reach the opener.
TEST(Application, OnlyWebAddressesAreHandedToTheOpener) {
  std::vector<std::string> opened;
  Application::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.com/policy", true},
      {"http://example.com/?q=a&b=c", true},
      {"market://details?id=x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"--help", false},
      {"https://example.com/ --new-window", false},
      {"https://example.com/\nrm -rf /", false},
      {" https://example.com", false},
      {"", false},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    EXPECT_EQ(Application::OpenURL(c.url), c.opens);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
  // Two of the ten cases open; the other eight, the empty string among them, leave eight refusals
  // in the log.
  EXPECT_EQ(log.Count("Refusing to open"), 8u);
  // The opener holds a reference to the local vector, so it must be unset before the test returns.
  Application::SetUrlOpener(nullptr);
}

}  // namespace
}  // namespace engine
