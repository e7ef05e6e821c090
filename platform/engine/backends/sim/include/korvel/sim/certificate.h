// Korvel extension for tests: certificates and connection information that
// tests build and hand to the sim engine (site table, driver events). They
// are the engine's own certificate objects.
#pragma once

#include "engine/certificates.h"

namespace korvel::sim {

using engine::CertificateFields;
using engine::MakeCertificate;
using engine::MakeSSLInfo;
using engine::PrincipalFields;

}  // namespace korvel::sim
