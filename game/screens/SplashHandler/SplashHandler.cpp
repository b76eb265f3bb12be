/*
 * Runs the loading screen as one coroutine. Start draws an empty bar and launches IESplash, which
 * asks AssetsOf for a reading list, feeds it to Warm a few entries per frame and reports through
 * ShowProgress. The list is built once, before the first asset is warmed, so its length is a fixed
 * denominator for the bar. The scene change comes last, when the time, the assets and the policy
 * page all allow it.
 */
#include "game/screens/SplashHandler/SplashHandler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/Sprite.h"
#include "game/screens/SplashPopup/SplashPopup.h"

namespace {
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Every string in a document that names a template, a sprite or a sound.
void CollectNames(const Json& j, std::vector<std::string>& out) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        bool folder = !s.empty() && s.back() == '/';  // a template folder, not a template
        if (!folder && (StartsWith(s, "Prefabs/") || StartsWith(s, "art/") || StartsWith(s, "audio/")))
            out.push_back(s);
    } else if (j.is_array() || j.is_object()) {
        for (const Json& v : j) CollectNames(v, out);
    }
}

// The loaded object is dropped here; the call is made for what the load leaves in the resource
// store. A path with neither prefix is read as a JSON document.
void Warm(const std::string& path) {
    if (StartsWith(path, "art/"))
        Resources::Load<Sprite>(path);
    else if (StartsWith(path, "audio/"))
        Resources::Load<AudioClip>(path);
    else
        Resources::LoadJson(path);
}
}  // namespace

void SplashHandler::Fields(FieldVisitor& v) {
    v("progressFill", progressFill);
    v("progressText", progressText);
    v("policy", policy);
    v("preload", preload);
}

void SplashHandler::Start() {
    ShowProgress(0);
    StartRoutine(IESplash());
}

std::vector<std::string> SplashHandler::AssetsOf(const std::string& scene,
                                                 const std::vector<std::string>& extra) {
    std::vector<std::string> order;
    std::set<std::string> seen;
    std::vector<std::string> documents{"scenes/" + scene};
    documents.insert(documents.end(), extra.begin(), extra.end());
    // Templates are read as they are found, so the ones they name follow them.
    for (size_t i = 0; i < documents.size(); ++i) {
        // A copy, because the push_back below can reallocate documents and would leave a reference
        // dangling.
        const std::string doc = documents[i];
        // Skipping a document already seen also ends the walk when two templates name each other.
        if (!seen.insert(doc).second) continue;
        // Listed before it is read, so a document that fails to load still counts as an asset.
        order.push_back(doc);
        auto json = Resources::LoadJson(doc);
        if (!json) continue;
        std::vector<std::string> names;
        CollectNames(*json, names);
        for (const std::string& n : names) {
            if (StartsWith(n, "Prefabs/"))
                documents.push_back(n);
            else if (seen.insert(n).second)
                order.push_back(n);
        }
    }
    return order;
}

Routine SplashHandler::IESplash() {
    const float start = Time::time;
    co_await NextFrame{};  // the logo is on screen before any file is read
    std::vector<std::string> assets = AssetsOf(kNextScene, preload);
    size_t warmed = 0;
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // At least one asset a frame, more while the frame's budget lasts.
        auto until = Clock::now() + std::chrono::duration<double>(kWarmBudget);
        while (warmed < assets.size()) {
            Warm(assets[warmed++]);
            if (Clock::now() >= until) break;
        }
        float shown = std::clamp((Time::time - start) / kSplashTime, 0.0f, 1.0f);
        float read = assets.empty() ? 1.0f : static_cast<float>(warmed) / static_cast<float>(assets.size());
        // The slower of the two drives the bar: at 0.5 s with 30 of 40 assets read, min(0.5, 0.75)
        // shows 50%.
        ShowProgress(std::min(shown, read));
        // The epsilon keeps a rounding error in the summed frame times from costing one more
        // frame.
        bool timeUp = Time::time - start + Time::kEpsilon >= kSplashTime;
        if (timeUp && warmed == assets.size() && !(policy && policy->Waiting())) break;
        co_await NextFrame{};
    }
    World::Get().LoadScene(kNextScene);
}

void SplashHandler::ShowProgress(float p) {
    progress_ = p;
    if (progressFill) progressFill->fillAmount = p;
    if (progressText)
        progressText->text = "LOADING " + std::to_string(static_cast<int>(std::floor(p * 100))) + "%";
}
