// Lets the application supply the engine's localized strings and resources.
#pragma once

#include <cstddef>

#include "include/cef_base.h"

using CefScaleFactor = cef_scale_factor_t;

class CefResourceBundleHandler : public virtual CefBaseRefCounted {
 public:
  // Called when the engine needs localized string `string_id`; true when
  // `string` was filled.
  virtual bool GetLocalizedString(int string_id, CefString& string) = 0;
  // Called when the engine needs data resource `resource_id`; true when
  // `data` and `data_size` point at memory that stays valid.
  virtual bool GetDataResource(int resource_id, void*& data, size_t& data_size) = 0;
  // Called as GetDataResource, for one display scale.
  virtual bool GetDataResourceForScale(int resource_id, CefScaleFactor scale_factor, void*& data,
                                       size_t& data_size) = 0;
};
