/*
 * Holds what a drag carries (a link, a text or HTML fragment, files) in one Contents value behind
 * one mutex. The methods lock for their whole body, so an object can be shared between threads.
 * Setters drop their change silently while the object is read-only; a caller who must edit takes a
 * Clone(). What kind of drag it is gets worked out from the contents at each query.
 */
#include "shared/drag_data_impl.h"

#include <utility>

namespace engine {

DragDataImpl::DragDataImpl(Contents contents, bool read_only)
    : contents_(std::move(contents)), read_only_(read_only) {}

// The copy is writable even when this object is read-only, and later edits to one leave the other
// alone because Contents is copied by value.
CefRefPtr<CefDragData> DragDataImpl::Clone() {
  std::lock_guard lock(mutex_);
  return new DragDataImpl(contents_, /*read_only=*/false);
}

bool DragDataImpl::IsReadOnly() {
  std::lock_guard lock(mutex_);
  return read_only_;
}

// A fragment outranks a link: with a link URL set, this turns false as soon as fragment text or
// HTML is set.
bool DragDataImpl::IsLink() {
  std::lock_guard lock(mutex_);
  return !contents_.link_url.empty() && !contents_.fragment;
}

bool DragDataImpl::IsFragment() {
  std::lock_guard lock(mutex_);
  return contents_.fragment;
}

// Independent of the other two kinds, so it can be true together with IsLink() or IsFragment().
bool DragDataImpl::IsFile() {
  std::lock_guard lock(mutex_);
  return !contents_.file_paths.empty();
}

#define KORVEL_DRAG_GET(field)    \
  std::lock_guard lock(mutex_);   \
  return contents_.field
// The lock lives until the enclosing method ends, so the read-only check and the write share one
// hold.
#define KORVEL_DRAG_SET(field, value) \
  std::lock_guard lock(mutex_);       \
  if (!read_only_) contents_.field = value

CefString DragDataImpl::GetLinkURL() { KORVEL_DRAG_GET(link_url); }
CefString DragDataImpl::GetLinkTitle() { KORVEL_DRAG_GET(link_title); }
CefString DragDataImpl::GetLinkMetadata() { KORVEL_DRAG_GET(link_metadata); }
CefString DragDataImpl::GetFragmentText() { KORVEL_DRAG_GET(fragment_text); }
CefString DragDataImpl::GetFragmentHtml() { KORVEL_DRAG_GET(fragment_html); }
CefString DragDataImpl::GetFragmentBaseURL() { KORVEL_DRAG_GET(fragment_base_url); }
void DragDataImpl::SetLinkURL(const CefString& url) { KORVEL_DRAG_SET(link_url, url); }
void DragDataImpl::SetLinkTitle(const CefString& title) { KORVEL_DRAG_SET(link_title, title); }
void DragDataImpl::SetLinkMetadata(const CefString& data) { KORVEL_DRAG_SET(link_metadata, data); }
void DragDataImpl::SetFragmentBaseURL(const CefString& base_url) { KORVEL_DRAG_SET(fragment_base_url, base_url); }

#undef KORVEL_DRAG_GET
#undef KORVEL_DRAG_SET

// Even empty text marks the drag as a fragment, and no setter here takes that mark back.
void DragDataImpl::SetFragmentText(const CefString& text) {
  std::lock_guard lock(mutex_);
  if (read_only_) return;
  contents_.fragment_text = text;
  contents_.fragment = true;
}

void DragDataImpl::SetFragmentHtml(const CefString& html) {
  std::lock_guard lock(mutex_);
  if (read_only_) return;
  contents_.fragment_html = html;
  contents_.fragment = true;
}

// Answers the first file's display name, not its path.
CefString DragDataImpl::GetFileName() {
  std::lock_guard lock(mutex_);
  if (contents_.file_display_names.empty()) return CefString();
  return contents_.file_display_names.front();
}

// Replaces whatever `names` held, also when there are no files; the result is then false and
// `names` empty.
bool DragDataImpl::GetFileNames(std::vector<CefString>& names) {
  std::lock_guard lock(mutex_);
  names = contents_.file_paths;
  return !names.empty();
}

void DragDataImpl::ResetFileContents() {
  std::lock_guard lock(mutex_);
  if (read_only_) return;
  contents_.file_paths.clear();
  contents_.file_display_names.clear();
}

// Both lists grow under one lock, so a path and its display name keep the same index.
void DragDataImpl::AddFile(const CefString& path, const CefString& display_name) {
  std::lock_guard lock(mutex_);
  if (read_only_) return;
  contents_.file_paths.push_back(path);
  contents_.file_display_names.push_back(display_name);
}

}  // namespace engine

CefRefPtr<CefDragData> CefDragData::Create() { return new engine::DragDataImpl(); }
