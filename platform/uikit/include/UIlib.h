// The UI kit Korvel's windows are drawn with. Everything lives in namespace
// DuiLib.
#pragma once

#include <windows.h>

#include "uikit/base.h"
#include "uikit/dui_string.h"
#include "uikit/geometry.h"
#include "uikit/delegate.h"
#include "uikit/notify.h"
#include "uikit/value_parse.h"
#include "uikit/image_description.h"
#include "uikit/painter.h"
#include "uikit/control.h"
#include "uikit/container.h"
#include "uikit/vertical_layout.h"
#include "uikit/horizontal_layout.h"
#include "uikit/tab_layout.h"
#include "uikit/label.h"
#include "uikit/text.h"
#include "uikit/button.h"
#include "uikit/option.h"
#include "uikit/edit.h"
#include "uikit/markup.h"
#include "uikit/dialog_builder.h"
#include "uikit/paint_manager.h"
#include "uikit/window_wnd.h"
#include "uikit/notify_pump.h"
#include "uikit/window_impl_base.h"
#include "uikit/wnd_shadow.h"
