// Entry point of the Snapgrove photo-browser library.
#include "photobrowser/Snapgrove.h"

namespace {

pw::SnapgroveConfiguration& processConfiguration() {
    static pw::SnapgroveConfiguration configuration;
    return configuration;
}

} // namespace

const char* Snapgrove::version() {
    return "0.1";
}

void Snapgrove::setConfiguration(const pw::SnapgroveConfiguration& configuration) {
    processConfiguration() = configuration;
}

pw::SnapgroveConfiguration Snapgrove::configuration() {
    return processConfiguration();
}
