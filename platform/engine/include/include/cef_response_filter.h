// Rewrites a response body as it streams in.
#pragma once

#include <cstddef>

#include "include/cef_base.h"

enum cef_response_filter_status_t {
  RESPONSE_FILTER_NEED_MORE_DATA,
  RESPONSE_FILTER_DONE,
  RESPONSE_FILTER_ERROR,
};

class CefResponseFilter : public virtual CefBaseRefCounted {
 public:
  using FilterStatus = cef_response_filter_status_t;

  // Called once before the first Filter; false drops the filter.
  virtual bool InitFilter() = 0;
  // Called with the next `data_in_size` bytes of the body (null and 0 once the
  // body has ended); the filter reports how much it consumed and wrote. It is
  // called again while it answers RESPONSE_FILTER_NEED_MORE_DATA, or while it
  // filled `data_out` completely.
  virtual FilterStatus Filter(void* data_in, size_t data_in_size, size_t& data_in_read, void* data_out,
                              size_t data_out_size, size_t& data_out_written) = 0;
};
