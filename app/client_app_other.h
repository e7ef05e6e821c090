// Application object of every other engine sub-process (GPU, utility, ...):
// the engine's defaults throughout.
#pragma once

#include "app/client_app.h"

namespace client {

class ClientAppOther : public ClientApp {
 public:
  ClientAppOther() = default;

 private:
  IMPLEMENT_REFCOUNTING(ClientAppOther);
};

}  // namespace client
