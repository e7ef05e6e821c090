// The page's context menu: what the embedder may change and choose.
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_menu_model.h"

// Lets an embedder that shows its own menu report the user's choice.
class CefRunContextMenuCallback : public virtual CefBaseRefCounted {
 public:
  // Called by the embedder with the chosen command.
  virtual void Continue(int command_id, cef_event_flags_t event_flags) = 0;
  // Called by the embedder when the menu was dismissed.
  virtual void Cancel() = 0;
};

// What the menu was opened on. Valid only during the callback it is given to.
class CefContextMenuParams : public virtual CefBaseRefCounted {
 public:
  using TypeFlags = cef_context_menu_type_flags_t;
  using MediaType = cef_context_menu_media_type_t;
  using EditStateFlags = cef_context_menu_edit_state_flags_t;

  // Called to read where the menu opened, in view coordinates.
  virtual int GetXCoord() = 0;
  virtual int GetYCoord() = 0;
  // Called to learn what kind of node the menu opened on.
  virtual TypeFlags GetTypeFlags() = 0;
  // Called to read the link under the pointer (empty when none).
  virtual CefString GetLinkUrl() = 0;
  virtual CefString GetUnfilteredLinkUrl() = 0;
  // Called to read the source of the image, video or audio under the pointer.
  virtual CefString GetSourceUrl() = 0;
  virtual bool HasImageContents() = 0;
  virtual CefString GetTitleText() = 0;
  // Called to read the URLs of the top page and of the frame.
  virtual CefString GetPageUrl() = 0;
  virtual CefString GetFrameUrl() = 0;
  virtual CefString GetFrameCharset() = 0;
  virtual MediaType GetMediaType() = 0;
  // Called to read the selected text (empty when none).
  virtual CefString GetSelectionText() = 0;
  virtual CefString GetMisspelledWord() = 0;
  virtual bool GetDictionarySuggestions(std::vector<CefString>& suggestions) = 0;
  // Called to learn whether the menu opened on an editable field.
  virtual bool IsEditable() = 0;
  virtual bool IsSpellCheckEnabled() = 0;
  virtual EditStateFlags GetEditStateFlags() = 0;
  virtual bool IsCustomMenu() = 0;
  virtual bool IsPepperMenu() = 0;
};

class CefContextMenuHandler : public virtual CefBaseRefCounted {
 public:
  using EventFlags = cef_event_flags_t;

  // Called on the UI thread before the menu shows; `model` may be edited
  // (emptying it shows no menu).
  virtual void OnBeforeContextMenu(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                   CefRefPtr<CefContextMenuParams> /*params*/,
                                   CefRefPtr<CefMenuModel> /*model*/) {}
  // Called on the UI thread to let the embedder show the menu itself: true
  // when it does and will answer through `callback`; false lets the engine
  // show its own menu.
  virtual bool RunContextMenu(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                              CefRefPtr<CefContextMenuParams> /*params*/, CefRefPtr<CefMenuModel> /*model*/,
                              CefRefPtr<CefRunContextMenuCallback> /*callback*/) {
    return false;
  }
  // Called on the UI thread when a command was chosen; true when the embedder
  // handled it, false lets the engine run its own command.
  virtual bool OnContextMenuCommand(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/,
                                    CefRefPtr<CefContextMenuParams> /*params*/, int /*command_id*/,
                                    EventFlags /*event_flags*/) {
    return false;
  }
  // Called on the UI thread when the menu has closed, chosen or not.
  virtual void OnContextMenuDismissed(CefRefPtr<CefBrowser> /*browser*/, CefRefPtr<CefFrame> /*frame*/) {}
};
