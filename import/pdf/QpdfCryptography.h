// qpdf's cryptography, made ready when a file needs it.
#pragma once

namespace pw {

// qpdf decrypts, and writes document identifiers, with gnutls, whose start-up costs the import
// program more than describing a whole unencrypted page. The program is started with that
// start-up off (the environment's GNUTLS_NO_IMPLICIT_INIT, PdfImportProcess::environment()):
// gnutls is then readied here, before anything writes a PDF and when a file turns out to be
// encrypted. Elsewhere gnutls readies itself as it loads.
//
// True when this call made it ready; false when it already was, so that what qpdf read without
// it stands. Main thread only.
bool prepareQpdfCryptography();

} // namespace pw
