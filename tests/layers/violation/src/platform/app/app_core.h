#pragma once

// A lower part of a folder reaching up to a higher one: the layer check must refuse this.
#include "platform/window/window_view.h"
