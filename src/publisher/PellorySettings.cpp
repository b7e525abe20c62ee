/*
 * Reads the publisher's settings file from the content folder into a PellorySettings object. Load
 * has three outcomes: `missing` when the file can't be opened, a list of problems when it can't be
 * parsed or a field is refused, or complete settings. Settings and problems never come together,
 * so a caller that finds settings need not check further.
 */
#include "publisher/PellorySettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/JsonFields.h"
#include "engine/storage/JsonText.h"

namespace Pellory::Internal {
namespace {
// Empty until SetResourcesRoot is called, which BuildPublisher takes as a sign to add nothing.
std::string resourcesRoot;
}

void PellorySettings::SetResourcesRoot(std::string contentDir) { resourcesRoot = std::move(contentDir); }
const std::string& PellorySettings::ResourcesRoot() { return resourcesRoot; }

PellorySettings::LoadResult PellorySettings::Load(const std::string& contentDir) {
    using namespace Tessaloom::Gorvex::Content;
    LoadResult result;
    const std::filesystem::path path = std::filesystem::path(contentDir) / kFile;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is marked apart from a faulty one and adds no problem, so callers that
        // only log the problems stay silent about it.
        result.missing = true;
        return result;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Problems problems;
    Json root;
    Engine::JsonProblem problem;
    if (auto parsed = Engine::ReadJsonText<Json>(text.str(), problem)) {
        root = std::move(*parsed);
    } else {
        // The parser's own words may quote the file, keys included.
        problems.Add(kFile, problem.path, "(file)", problem.what);
        result.problems = problems.Take();
        return result;
    }
    auto settings = std::make_shared<PellorySettings>();
    // The reads run on without a check in between; problems gather in `problems` and are judged
    // once at the end, so one load can report several.
    ObjectReader r(problems, kFile, "", &root);
    if (r.Valid()) {
        settings->analyticsIosGameKey = r.String("analyticsIosGameKey");
        settings->analyticsIosSecretKey = r.String("analyticsIosSecretKey");
        settings->analyticsAndroidGameKey = r.String("analyticsAndroidGameKey");
        settings->analyticsAndroidSecretKey = r.String("analyticsAndroidSecretKey");
        settings->socialAppId = r.String("socialAppId");
        settings->pushNotificationTime = r.String("pushNotificationTime", true);
        settings->skadnetworkConversionRate = r.Double("skadnetworkConversionRate", NonNegative());
        // The result of Name is cast straight to the enum, so the order of the names has to stay
        // in step with the values of GameGenre.
        settings->gameGenre = static_cast<GameGenre>(r.Name("gameGenre", {"Hypercasual", "Idle"}));
        settings->applicationIdentifier = r.String("applicationIdentifier", true);
        settings->productName = r.String("productName", true);
        settings->applicationVersion = r.String("applicationVersion", true);
        ForEachObject(r, "notifications", [&](ObjectReader& entry) {
            // The position in this list decides the day a message goes out, so its order matters
            // to the notification schedule.
            settings->notificationSettings.Notifications.push_back(
                {entry.String("title", true), entry.String("message", true)});
        });
        r.Finish();
    }
    // One problem is enough to give up the whole object, so half-read settings never reach a
    // caller.
    if (!problems.Empty()) {
        result.problems = problems.Take();
        return result;
    }
    result.settings = std::move(settings);
    return result;
}

}  // namespace Pellory::Internal
