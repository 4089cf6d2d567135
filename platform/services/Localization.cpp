// Localisation through Qt's translators, with the English text as key.
#include "platform/services/Localization.h"

#include <QCoreApplication>

namespace pf {

QString localizedString(const char* english) {
    // One context for the whole program: the English text alone identifies a message.
    return QCoreApplication::translate("Plotwright", english);
}

} // namespace pf
