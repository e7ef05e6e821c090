// The simulator hands handlers the engine's shared callback objects.
#pragma once

#include "shared/callbacks.h"
#include "sim/one_shot.h"

namespace korvel::sim {

using engine::AuthCallbackImpl;
using engine::BeforeDownloadCallbackImpl;
using engine::CallbackImpl;
using engine::JSDialogCallbackImpl;
using engine::RequestCallbackImpl;
using engine::RunContextMenuCallbackImpl;
using engine::SelectClientCertificateCallbackImpl;

}  // namespace korvel::sim
