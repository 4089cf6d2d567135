// The process-wide list of usable profiles: the program's generic profiles, then every accepted
// profile of the ICC folders.
#include "model/color/KVColorProfile.h"

#include "model/color/KVColorProfileBuiltins.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

namespace {

// Builds the process's profile list on demand and answers lookups from it. The sources are either
// set by the caller or gathered from the system's folders at first use; the list is then built
// once from them and kept beside them in this registry. Replacing the sources drops the list, so
// the next lookup builds it again. The generic profiles go in ahead of the folder files, and since
// each lookup returns the first match, list order decides which of several candidates wins.
struct ProfileRegistry {
    std::optional<KVColorProfile::Sources> sources;
    std::optional<std::vector<std::shared_ptr<KVColorProfile>>> list;
};

ProfileRegistry& registry() {
    static ProfileRegistry instance;
    return instance;
}

// Only monitor and printer profiles of gray, RGB or CMYK data can proof a drawing.
bool isUsable(const KVColorProfile::IterateData& data) {
    const bool space = data.space == KVColorProfile::SpaceRGB ||
                       data.space == KVColorProfile::SpaceCMYK ||
                       data.space == KVColorProfile::SpaceGray;
    const bool profileClass = data.profileClass == KVColorProfile::ClassMonitor ||
                              data.profileClass == KVColorProfile::ClassPrinter;
    return space && profileClass;
}

bool isProfileFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".icc" || extension == ".icm";
}

// Entries directly in the root have depth 0, so a file beneath eight nested folders (depth 8) is
// still found, while a folder at depth 8 is not entered.
constexpr int MaxFolderDepth = 8;

// Profile files under `folder`, recursively, in name order; unreadable entries are skipped.
std::vector<std::filesystem::path> profileFiles(const QString& folder) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    const fs::path root = QFile::encodeName(folder).toStdString();
    // A missing folder sets `error` here instead of throwing; the loop then never runs and the
    // result is empty.
    fs::recursive_directory_iterator it(root,
                                        fs::directory_options::follow_directory_symlink |
                                            fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        // Followed links may form a cycle: profile folders are never this deep.
        if (it.depth() >= MaxFolderDepth)
            it.disable_recursion_pending();
        std::error_code fileError; // a dangling link is skipped, not the end of the walk
        if (it->is_regular_file(fileError) && isProfileFile(it->path()))
            files.push_back(it->path());
    }
    // Directory iteration has no specified order; sorting keeps first-match lookups the same from
    // run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Resolves links so that one file reached by two paths compares equal. The resolved path is empty
// for a file that does not exist, and the path as given then serves as the key.
QString canonical(const QString& path) {
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

std::vector<std::shared_ptr<KVColorProfile>> buildList(const KVColorProfile::Sources& sources) {
    std::vector<std::shared_ptr<KVColorProfile>> list;
    // Takes both failed reads (no data) and unusable profiles, and drops them silently, so callers
    // need not check first.
    auto accept = [&](const std::optional<KVColorProfile::IterateData>& data) {
        if (data && isUsable(*data))
            list.push_back(KVColorProfile::profileWithIterateData(*data));
    };
    accept(iterateDataFromMemory(genericRGBProfileBytes()));
    std::set<QString> seen; // a folder may be reached twice through links
    if (!sources.genericCMYKFile.isEmpty()) {
        auto cmyk = iterateDataFromFile(sources.genericCMYKFile);
        if (cmyk) {
            // The added NUL counts as part of the string: 20 characters become 21 units.
            cmyk->unicodeName = std::u16string(u"Generic CMYK Profile") + u'\0';
            accept(cmyk);
            // Marked even if `accept` refused it, so the folder scan below cannot list the same
            // file again under its own description.
            seen.insert(canonical(sources.genericCMYKFile));
        }
    }
    accept(iterateDataFromMemory(genericGrayProfileBytes()));
    for (const QString& folder : sources.folders)
        for (const auto& file : profileFiles(folder)) {
            const QString path = QFile::decodeName(file.string().c_str());
            // The set spans all folders, so the first path to a file wins and later ones are not
            // even read.
            if (seen.insert(canonical(path)).second)
                accept(iterateDataFromFile(path));
        }
    return list;
}

} // namespace

KVColorProfile::Sources KVColorProfile::systemSources() {
    Sources sources;
    const QString home = QDir::homePath();
    sources.folders = {
        QStringLiteral("/usr/share/color/icc"), QStringLiteral("/usr/local/share/color/icc"),
        home + QStringLiteral("/.local/share/icc"), home + QStringLiteral("/.color/icc")};
    // Ghostscript keeps its profiles in a versioned folder.
    const QDir ghostscript(QStringLiteral("/usr/share/ghostscript"));
    for (const QString& version :
         ghostscript.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        const QString folder = ghostscript.filePath(version + QStringLiteral("/iccprofiles"));
        if (!QFileInfo(folder).isDir())
            continue;
        sources.folders << folder;
        // Versions come in reversed name order and the first one holding the file supplies the
        // generic CMYK profile; the later folders are still added to the scan.
        if (sources.genericCMYKFile.isEmpty() &&
            QFileInfo::exists(folder + QStringLiteral("/default_cmyk.icc")))
            sources.genericCMYKFile = folder + QStringLiteral("/default_cmyk.icc");
    }
    // Used only when no version folder gave a file. It lies beneath the first scanned folder, so
    // the scan meets it again and relies on the duplicate check.
    const QString debianCMYK = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
    if (sources.genericCMYKFile.isEmpty() && QFileInfo::exists(debianCMYK))
        sources.genericCMYKFile = debianCMYK;
    return sources;
}

// Destroys the current list, so a reference obtained from colorProfiles() must not be kept across
// this call; copied shared pointers stay valid.
void KVColorProfile::setSources(Sources sources) {
    registry().sources = std::move(sources);
    registry().list.reset();
}

const std::vector<std::shared_ptr<KVColorProfile>>& KVColorProfile::colorProfiles() {
    ProfileRegistry& r = registry();
    if (!r.list) {
        // The system is searched only if no sources were set before the first use; the result is
        // kept for later rebuilds.
        if (!r.sources)
            r.sources = systemSources();
        r.list = buildList(*r.sources);
    }
    return *r.list;
}

// The name must match exactly; of several profiles with the same name the earliest in the list is
// returned, and null if there is none.
std::shared_ptr<KVColorProfile> KVColorProfile::profileWithProfileName(QStringView name) {
    for (const auto& profile : colorProfiles())
        if (profile->name() == name)
            return profile;
    return nullptr;
}

namespace {

std::shared_ptr<KVColorProfile> firstOfType(int type) {
    for (const auto& profile : KVColorProfile::colorProfiles())
        if (profile->type() == type)
            return profile;
    return nullptr;
}

} // namespace

std::shared_ptr<KVColorProfile> KVColorProfile::profileGenericRGB() {
    return firstOfType(TypeGenericRGB);
}

std::shared_ptr<KVColorProfile> KVColorProfile::profileGenericCMYK() {
    return firstOfType(TypeGenericCMYK);
}

std::shared_ptr<KVColorProfile> KVColorProfile::profileGenericGray() {
    return firstOfType(TypeGenericGray);
}
