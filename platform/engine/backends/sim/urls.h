// The simulator reads URLs as every backend does.
#pragma once

#include "shared/urls.h"

namespace korvel::sim {

using engine::FileUrlToPath;
using engine::HostOf;
using engine::IsLoadableScheme;
using engine::NormalizeUrl;
using engine::OriginOf;
using engine::PercentDecode;
using engine::PortOf;
using engine::ResolveReference;
using engine::SchemeOf;

}  // namespace korvel::sim
