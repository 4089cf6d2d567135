// Matching photos against the search text and the filter colour.
#include "photobrowser/PhotoFilter.h"

#include "photobrowser/PhotoColorDb.h"

#include <cmath>

namespace pw {

namespace {

bool termMatches(const QString& field, const SearchTerm& term) {
    return term.wholeField ? field.compare(term.word, Qt::CaseInsensitive) == 0
                           : field.contains(term.word, Qt::CaseInsensitive);
}

bool isNear(float a, float b) {
    // Compared in double with a hair of slack, so that a difference of exactly the tolerance
    // in the user's terms (0.65 against 0.5) counts whatever float rounding made of it.
    return std::fabs(double(a) - double(b)) <= double(kColorTolerance) + 1e-6;
}

// A photo the index has no colour for does not match. All three components must be near: for a
// filter of (0.5, 0.5, 0.5), (0.65, 0.4, 0.5) matches and (0.7, 0.5, 0.5) does not.
bool colorMatches(const PhotoDictionary& photo, const RgbColor& color, const PhotoColorDb& db) {
    RgbColor found;
    if (!db.getPhoto(photo.value(QStringLiteral("id")), &found.red, &found.green, &found.blue))
        return false;
    return isNear(found.red, color.red) && isNear(found.green, color.green) &&
           isNear(found.blue, color.blue);
}

// The terms must all match within one field: "red car" does not take a photo with "red" only in
// its tags and "car" only in its title.
bool textMatches(const PhotoDictionary& photo, const std::vector<SearchTerm>& terms) {
    for (const char* name : {"tags", "title", "ownername"}) {
        if (matchesSearch(photo.value(QLatin1String(name)), terms))
            return true;
    }
    return false;
}

} // namespace

QString capitalizedSearchText(const QString& text) {
    QString capitalized = text.toLower();
    // Only whitespace starts a new word, so "o'neil" becomes "O'neil". In "(red" the bracket uses
    // up the word start and the "r" stays lower case.
    bool wordStart = true;
    for (QChar& c : capitalized) {
        if (wordStart && c.isLetterOrNumber())
            c = c.toUpper();
        wordStart = c.isSpace();
    }
    return capitalized;
}

std::vector<SearchTerm> searchTerms(const QString& searchString) {
    std::vector<SearchTerm> terms;
    // Only the space character splits, so words joined by a tab stay one term.
    for (const QString& word : searchString.split(u' ', Qt::SkipEmptyParts))
        terms.push_back({word, word.size() == 1});
    return terms;
}

bool matchesSearch(const QString& field, const std::vector<SearchTerm>& terms) {
    // Without this test an empty list would pass the loop below and match every field.
    if (terms.empty())
        return false;
    for (const SearchTerm& term : terms) {
        if (!termMatches(field, term))
            return false;
    }
    return true;
}

std::vector<PhotoDictionary> filteredPhotos(const std::vector<PhotoDictionary>& groupList,
                                            const QString& searchString,
                                            std::optional<RgbColor> color,
                                            const PhotoColorDb* colorDb) {
    const std::vector<SearchTerm> terms = searchTerms(searchString);
    // A colour without an index does not count as "no filter": the loop below then runs, and the
    // colour part of its test takes nothing.
    if (terms.empty() && !color)
        return groupList;
    std::vector<PhotoDictionary> taken;
    for (const PhotoDictionary& photo : groupList) {
        if ((!terms.empty() && textMatches(photo, terms)) ||
            (color && colorDb && colorMatches(photo, *color, *colorDb)))
            taken.push_back(photo);
    }
    return taken;
}

} // namespace pw
