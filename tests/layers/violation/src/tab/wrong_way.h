#pragma once

// A lower layer reaching up: the layer check must refuse this.
#include "runtime/result.h"
#include "tab/tab_private.h"
#include "window/main_window.h"
