// Everything the interface offers, for game code that builds menus.
#pragma once

#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/gui_service.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/option_button.h"
#include "platform/ui/theme.h"
