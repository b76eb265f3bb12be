/*
 * Checks a URL, records it in one process-wide list and, if the settings allow, hands it to SDL.
 * The record is made before the hand-over, so a URL that SDL fails to open is still listed and
 * still counts as accepted.
 */
#include "engine/device/UrlLauncher.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"
#include "engine/device/DeviceSettings.h"

namespace nb {

namespace {

std::vector<std::string>& Opened() {
    static std::vector<std::string> v;
    return v;
}

}  // namespace

bool UrlLauncher::IsAllowedURL(const std::string& url) {
    if (url.size() > 2048) return false;
    // No spaces or control characters: the desktop hands the URL to a helper program.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.rfind("//", 0) == 0;
    if (scheme == "market") return rest.rfind("//", 0) == 0 && rest.size() > 2;
    return false;
}

bool UrlLauncher::OpenURL(const std::string& url) {
    if (!IsAllowedURL(url)) {
        Debug::LogWarning("OpenURL refused (only http, https and market links open): " + url);
        return false;
    }
    Opened().push_back(url);
    if (!DeviceSettings::Current().openUrls) {
        Debug::Log("OpenURL (recorded, not opened): " + url);
        return true;
    }
    Debug::Log("OpenURL: " + url);
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning(std::string("OpenURL failed: ") + SDL_GetError());
    return true;
}

const std::vector<std::string>& UrlLauncher::openedURLs() {
    return Opened();
}
void UrlLauncher::ClearOpenedURLs() {
    Opened().clear();
}

}  // namespace nb
