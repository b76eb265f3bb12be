// Hands web and store links to the desktop's browser (the app's Application::OpenURL
// forwards here).
#pragma once

#include <string>
#include <vector>

namespace nb {

class UrlLauncher {
public:
    // Opens http(s) and store ("market://") links; anything else (file:, javascript:, a
    // command line) is refused with a log line. With DeviceSettings::openUrls off the URL is
    // only recorded. Returns true when the URL was accepted.
    static bool OpenURL(const std::string& url);
    static bool IsAllowedURL(const std::string& url);
    // Every accepted URL, in order (opened or only recorded).
    static const std::vector<std::string>& openedURLs();
    static void ClearOpenedURLs();
};

}  // namespace nb
