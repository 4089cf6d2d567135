// qpdf's cryptography, made ready when a file needs it.
#include "import/pdf/QpdfCryptography.h"

#include <QtGlobal>

#include <gnutls/gnutls.h>

namespace pw {

bool prepareQpdfCryptography() {
    static bool ready = qEnvironmentVariableIsEmpty("GNUTLS_NO_IMPLICIT_INIT");
    if (ready)
        return false;
    ready = true;
    // A failure leaves gnutls refusing every call: qpdf then reports the file as one it cannot
    // decrypt.
    gnutls_global_init();
    return true;
}

} // namespace pw
