// The user-defaults file's format: Qt's INI text, read by our own reader.
#pragma once

#include <QSettings>

namespace pf {

// An INI file as QSettings::IniFormat writes it, and read back alike, but for the values Qt
// keeps as serialised binary ("@Variant(…)", "@DateTime(…)"): Qt's own reader hands any of them
// to its deserialiser, which trusts the counts it reads, so a few damaged bytes make it allocate
// gigabytes. Here only plain values (numbers, text, bytes, dates and times, colours) are taken
// from them; a key whose value cannot be read so is dropped with a warning in the log, and the
// file's other keys are read as ever.
QSettings::Format defaultsFileFormat();

} // namespace pf
