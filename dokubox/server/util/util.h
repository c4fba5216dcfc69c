#pragma once
// All shared helpers of the folder client's server layer in one include.

#include "dokubox/server/util/base64.h"
#include "dokubox/server/util/debug_log.h"
#include "dokubox/server/util/display_text.h"
#include "dokubox/server/util/drop_files.h"
#include "dokubox/server/util/event_pump.h"
#include "dokubox/server/util/file_handle.h"
#include "dokubox/server/util/message_boxes.h"
#include "dokubox/server/util/path_util.h"
#include "dokubox/server/util/shell_info.h"
#include "dokubox/server/util/text_util.h"
