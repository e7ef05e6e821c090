// Audio a page plays, for embedders that take it over.
#pragma once

#include "include/cef_base.h"
#include "include/cef_browser.h"

class CefAudioHandler : public virtual CefBaseRefCounted {
 public:
  // Called on the UI thread when a page starts an audio stream.
  virtual void OnAudioStreamStarted(CefRefPtr<CefBrowser> /*browser*/, int /*audio_stream_id*/, int /*channels*/,
                                    cef_channel_layout_t /*channel_layout*/, int /*sample_rate*/,
                                    int /*frames_per_buffer*/) {}
  // Called on the audio thread with each packet of planar samples.
  virtual void OnAudioStreamPacket(CefRefPtr<CefBrowser> /*browser*/, int /*audio_stream_id*/,
                                   const float** /*data*/, int /*frames*/, int64 /*pts*/) {}
  // Called on the UI thread when an audio stream ends.
  virtual void OnAudioStreamStopped(CefRefPtr<CefBrowser> /*browser*/, int /*audio_stream_id*/) {}
};
