// One frame of a page: the main frame or a sub-frame made by <iframe>.
#pragma once

#include "include/cef_base.h"
#include "include/cef_process_message.h"
#include "include/cef_request.h"

class CefBrowser;

class CefFrame : public virtual CefBaseRefCounted {
 public:
  // Called to learn whether the frame still exists in its page.
  virtual bool IsValid() = 0;
  // Called to run the page's editing commands in this frame.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void Del() = 0;
  virtual void SelectAll() = 0;
  // Called to open the frame's source in a new browser window.
  virtual void ViewSource() = 0;
  // Called to start a navigation of this frame to `url` (a drive path such as
  // Z:\dir\page.htm is taken as a file URL); it runs from the message loop.
  virtual void LoadURL(const CefString& url) = 0;
  // Called to start a navigation of this frame with `request`.
  virtual void LoadRequest(CefRefPtr<CefRequest> request) = 0;
  // Called to run `code` in the frame's page; `script_url` and `start_line`
  // name the code in error reports. Runs later; no result comes back. The
  // code shares the page's document but not its scripts: what the page's
  // scripts define or replace (window.alert, prototypes, globals) is not seen
  // by it, and nothing it defines is seen by them.
  virtual void ExecuteJavaScript(const CefString& code, const CefString& script_url, int start_line) = 0;
  // Called to learn whether this is the page's main frame.
  virtual bool IsMain() = 0;
  // Called to learn whether this frame has the keyboard focus.
  virtual bool IsFocused() = 0;
  // Called to read the frame's name (the main frame's is empty).
  virtual CefString GetName() = 0;
  // Called to get the frame's id, unique within its browser (negative when
  // the frame is no longer valid).
  virtual int64 GetIdentifier() = 0;
  // Called to get the frame that holds this one (null for the main frame).
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  // Called to read the URL of the frame's current document.
  virtual CefString GetURL() = 0;
  // Called to get the browser the frame belongs to (null once it is gone).
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Called to send `message` to the frame's process `target_process`.
  virtual void SendProcessMessage(CefProcessId target_process, CefRefPtr<CefProcessMessage> message) = 0;
};
