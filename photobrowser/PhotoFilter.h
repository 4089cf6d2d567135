// The browser's filters: photos whose tags, title or owner name match a search text, or whose
// mean colour is near a chosen colour.
#pragma once

#include "photobrowser/PhotoDictionary.h"
#include "photobrowser/Thumbnail.h"

#include <QString>

#include <optional>
#include <vector>

class PhotoColorDb;

namespace pw {

// The largest difference of each component for the colour filter to take a photo.
inline constexpr float kColorTolerance = 0.15f;

// Each word of `text` with its first letter upper case and the rest lower case, as the search
// text is kept: "a car" becomes "A Car".
QString capitalizedSearchText(const QString& text);

// One word of a search text. A one-letter word must equal the whole field, any longer word
// occur in it; both compare case-insensitively.
struct SearchTerm {
    QString word;
    bool wholeField = false;
};

// The words of `searchString` between single spaces, empty words left out. The text is only
// ever compared, never interpreted: quotes, "%@", "*" and backslashes are plain characters.
std::vector<SearchTerm> searchTerms(const QString& searchString);

// True when every term matches `field` (and there is at least one term).
bool matchesSearch(const QString& field, const std::vector<SearchTerm>& terms);

// The photos of `groupList` shown, in list order. With neither filter on (no words, no colour),
// all of them. Otherwise a photo is taken when the terms match its "tags", its "title" or its
// "ownername", or when the colour index knows its colour and each component lies within
// kColorTolerance of `color`: the two filters combine as OR.
std::vector<PhotoDictionary> filteredPhotos(const std::vector<PhotoDictionary>& groupList,
                                            const QString& searchString,
                                            std::optional<RgbColor> color,
                                            const PhotoColorDb* colorDb);

} // namespace pw
