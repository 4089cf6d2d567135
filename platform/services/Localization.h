// The one call through which every user-visible text passes, keyed by its English text.
#pragma once

#include <QString>

namespace pf {

// The translation of `english` for the user's language through Qt's translators installed on
// the application, or `english` itself when there is none. `english` is UTF-8.
QString localizedString(const char* english);

} // namespace pf
