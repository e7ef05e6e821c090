// Waiting for the screen to change, for the whole-process benchmarks.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

namespace korvel::bench {

// Waits until the screen changed (an X Damage report on the root window,
// which the caller asked for with XDamageCreate) or `timeout_ms` passed.
// Waiting for reports rather than reading the screen in a loop keeps the X
// server free for the program being measured.
inline void WaitForScreenChange(Display* dpy, int damage_event, int timeout_ms) {
  pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
  if (XPending(dpy) == 0) poll(&fd, 1, timeout_ms);
  while (XPending(dpy) > 0) {
    XEvent event;
    XNextEvent(dpy, &event);
    if (event.type == damage_event + XDamageNotify) {
      XDamageSubtract(dpy, reinterpret_cast<XDamageNotifyEvent*>(&event)->damage, None, None);
    }
  }
}

}  // namespace korvel::bench
