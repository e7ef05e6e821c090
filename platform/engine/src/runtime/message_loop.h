// Internal side of the engine's message loop.
#pragma once

namespace engine::message_loop {

// Drops a quit request that no loop has consumed yet (tests only).
void ForgetQuitRequest();

}  // namespace engine::message_loop
